// Reading the author's answers from standard input, one line at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "console/number.h"

// The longest line that can be read, counted with its line end.
constexpr size_t lineLimit = 64 * 1024;

// How cutting the next line out of the bytes read so far turned out.
enum class Cut {
    line,      // a line is ready: `length` bytes of text, `consumed` bytes with its line end
    needMore,  // no whole line yet: more input is needed
    tooLong,   // the line does not fit within lineLimit
    none,      // the input has ended and nothing is left
};

struct CutResult {
    Cut kind;
    size_t length = 0;
    size_t consumed = 0;
};

// Cuts the first line from `pending`, the bytes read but not yet handed out. A line ends at a
// line feed; one carriage return before it goes too, so lines typed as CR LF arrive without
// either. Once `inputEnded`, what is left is the last line (one trailing CR dropped).
CutResult cutLine(std::string_view pending, bool inputEnded);

// Why a reader hands out no more lines.
enum class InputStop { none, ended, tooLong };

// One reader on standard input for the whole run; every answer is read through it.
struct LineReader {
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(lineLimit);
    size_t begin = 0;  // the bytes read but not yet handed out are buffer[begin, end)
    size_t end = 0;
    bool inputEnded = false;
    InputStop stop = InputStop::none;
};

// Waits for the next line and sets `line` to its text, which stays valid until the next read.
// Returns false when there is no line: the input has ended or the line is too long for the
// limit; `stop` then says which, and every later call returns false at once without reading.
bool readLine(LineReader& in, std::string_view& line);

// Does the answer match a one-character code? Exactly one byte, the same byte: "J", "ja" and
// " j" do not match "j".
inline bool matches(std::string_view answer, char code) {
    return answer.size() == 1 && answer[0] == code;
}

// Reads a line and converts it with parseNumber.
inline bool readNumber(LineReader& in, int64_t& number) {
    std::string_view line;
    if (!readLine(in, line)) return false;
    number = parseNumber(line);
    return true;
}

// Reads lines until one that is a lone period, handing each earlier line, empty ones included,
// to `add`. The period itself is not handed over. Returns false if the input stops first.
template <class Add>
bool readDotList(LineReader& in, Add add) {
    std::string_view line;
    while (readLine(in, line)) {
        if (matches(line, '.')) return true;
        add(line);
    }
    return false;
}
