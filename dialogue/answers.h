// The rules for the author's answers: what a one-letter answer matches, what a line means as a
// number, and how a list of lines ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/lines.h"

// Does the answer match a one-character code? Exactly one byte, the same byte: "J", "ja" and
// " j" do not match "j".
inline bool matches(std::string_view answer, char code) {
    return answer.size() == 1 && answer[0] == code;
}

// Reads a line as a signed 64-bit integer the forgiving way the dialogue wants:
// - an optional "+" or "-" and one or more decimal digits, nothing else, is a number;
// - a number beyond the 64-bit range becomes the nearest end of the range;
// - anything else (empty, blanks, "5.0", "1_000", "fem") is 0, except that once the digits
//   after the sign, read from the left, exceed 2^64-1 before any other character, the result is
//   the nearest end of the range whatever follows.
int64_t parseNumber(std::string_view line);

// Whether the line is a number by the first rule above: a sign perhaps, then digits only. Any
// other line is read as 0 (or, past 2^64-1, the nearest end of the range), which a person at a
// console is told, and a replayed file's note names.
bool isNumber(std::string_view line);

// For LineReader::atLongLine where the place shown is tracked (trackPlaceShown): a line too long
// to be read, typed or pasted at the menu, in a question of it or at an offer, is dropped with
// one line, and the prompt that waits is shown again.
void tellLongLine(LineReader& in);

enum class YesNo { yes, no, ended };

// Asks `question` until the answer is "j" or "n"; any other answer gets the reminder and the
// question again. `ended` when the input ended first.
YesNo askYesNo(LineReader& in, std::string_view question);

// Whether the line just read would be noted: only a file replayed at a console has notes (a
// script's answers are read without a word to anybody). The text of a note is built only then.
inline bool takesNotes(const LineReader& in) {
    return in.notes != nullptr && in.fromAnswerFile;
}

// While a file is replayed at a console, notes that its last line did not fit where it was read
// (`expected`, e.g. "her ventet jeg j eller n"), with the line's number in the file.
void noteAnswer(LineReader& in, std::string_view answer, std::string_view expected);

// Tells a person who typed `line` at a number prompt that it is no number, with `example` of one
// (e.g. "5 eller -2"), before the prompt is asked again.
void sayNoNumber(std::string_view line, std::string_view example);

// Reads lines until one that is a lone period, handing each earlier line, empty ones included,
// to `add`. The period itself is not handed over. Returns false if the input ends first.
template <class Add>
bool readDotList(LineReader& in, Add add) {
    std::string_view line;
    while (readLine(in, line)) {
        if (matches(line, '.')) return true;
        add(line);
    }
    return false;
}
