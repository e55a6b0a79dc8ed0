/*
 * Interprets typed or replayed lines as yes/no answers and numbers, and prints the replies to
 * lines that do not fit. A misfit in askYesNo is first offered to noteAnswer, which records it
 * only during a replay at a console, and then the question is put again.
 */
#include "dialogue/answers.h"

#include <limits>
#include <string>

#include "console/output.h"
#include "text/decimal.h"

void tellLongLine(LineReader&) {
    // Fetched before the message is printed. If it holds no line feed, rfind gives npos, npos + 1
    // wraps to 0, and the whole text is put.
    std::string place = placeShown();
    say("Linjen var for lang til å leses, og er ikke brukt.");
    // The prompt that waits, the last line shown.
    put(std::string_view(place).substr(place.rfind('\n') + 1));
}

bool isNumber(std::string_view line) {
    if (!line.empty() && (line[0] == '+' || line[0] == '-')) line.remove_prefix(1);
    if (line.empty()) return false;
    for (char c : line) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

YesNo askYesNo(LineReader& in, std::string_view question) {
    for (;;) {
        put(question);
        std::string_view answer;
        if (!readLine(in, answer)) return YesNo::ended;
        if (matches(answer, 'j')) return YesNo::yes;
        if (matches(answer, 'n')) return YesNo::no;
        noteAnswer(in, answer, "her ventet jeg j eller n");
        blank();
        say("Vennligst svar med j eller n");
        blank();
    }
}

void sayNoNumber(std::string_view line, std::string_view example) {
    blank();
    if (!line.empty()) {
        put("«");
        put(line);
        put("» er ikke et tall. ");
    }
    put("Skriv et helt tall med sifre, for eksempel ");
    put(example);
    say(".");
    blank();
}

void noteAnswer(LineReader& in, std::string_view answer, std::string_view expected) {
    // This test also guards the use of `in.notes` below, which may be null.
    if (!takesNotes(in)) return;
    std::string note = "linje ";
    note.append(decimalText(in.answerFileLine)).append(": «").append(answer).append("» – ");
    in.notes->push_back(note.append(expected));
}

int64_t parseNumber(std::string_view line) {
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    constexpr int64_t smallest = std::numeric_limits<int64_t>::min();

    bool negative = false;
    if (!line.empty() && (line[0] == '+' || line[0] == '-')) {
        negative = line[0] == '-';
        line.remove_prefix(1);
    }
    if (line.empty()) return 0;

    // Unsigned, because the magnitude of the smallest number, 2^63, does not fit in int64_t.
    uint64_t magnitude = 0;
    for (char c : line) {
        if (c < '0' || c > '9') return 0;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Past 2^64-1 the rest of the line is not looked at: the number is out of range.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            return negative ? smallest : largest;
        }
        // Cannot overflow after the test above: 1844674407370955161 followed by 5 gives exactly
        // 2^64-1, while followed by 6 it has already returned.
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return magnitude > uint64_t{largest} ? largest : static_cast<int64_t>(magnitude);
    // Takes 2^63 and everything beyond it, so the negation below only meets values that int64_t
    // can hold.
    if (magnitude >= uint64_t{largest} + 1) return smallest;
    return -static_cast<int64_t>(magnitude);
}
