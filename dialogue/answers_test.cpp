/*
 * Checks the rules for answers: a table of lines with the number each must give, the exact match
 * of a one-letter code, and lists read from input in memory until a lone period or the end.
 */
#include "dialogue/answers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/streams_memory.h"

namespace {

constexpr int64_t largest = std::numeric_limits<int64_t>::max();
constexpr int64_t smallest = std::numeric_limits<int64_t>::min();

TEST(ParseNumber, Table) {
    struct Case {
        // A std::string rather than a char pointer, so that a case can hold a zero byte: "5\0"
        // built with length 2 keeps it, and the line is then no number.
        std::string line;
        int64_t expected;
    } cases[] = {
        {"12", 12},
        {"-3", -3},
        {"+7", 7},
        {"007", 7},
        {"0", 0},
        {"-0", 0},
        {"", 0},
        {" 5", 0},
        {"5 ", 0},
        {"5.0", 0},
        {"1_000", 0},
        {"-", 0},
        {"+", 0},
        {"+-5", 0},
        {"0x10", 0},
        {"fem", 0},
        {"5\r", 0},
        {std::string("5\0", 2), 0},
        {"9223372036854775807", largest},
        {"9223372036854775808", largest},
        {"-9223372036854775808", smallest},
        {"-9223372036854775809", smallest},
        {"99999999999999999999", largest},
        {"-99999999999999999999", smallest},
        {"18446744073709551615", largest},
        {"0000000000000000000000000000042", 42},
        // Past 2^64-1 the rest of the line no longer matters...
        {"18446744073709551616x", largest},
        {"-18446744073709551616 ", smallest},
        {"99999999999999999999abc", largest},
        // ...but a non-digit that comes before the overflow makes the line no number.
        {"1844674407370955161x5", 0},
        {"18446744073709551615x", 0},
        {"-12345678901234567x", 0},
    };
    for (const Case& c : cases) {
        // Every row is checked even after one fails, and the line is quoted so that blanks at its
        // ends can be seen.
        EXPECT_EQ(parseNumber(c.line), c.expected) << "line \"" << c.line << "\"";
    }
}

using Lines = std::vector<std::string>;

TEST(Matches, OneExactByte) {
    EXPECT_TRUE(matches("j", 'j'));
    for (std::string_view answer : {"J", "ja", " j", "j ", "", "jj"}) {
        EXPECT_FALSE(matches(answer, 'j')) << answer;
    }
}

TEST(ReadDotList, EndsOnlyAtALonePeriod) {
    // ". " and ".." are ordinary lines here, as the period must be the only byte. "after" follows
    // the real end and must not turn up in `got`.
    useMemoryInput("a\n\n. \n..\n.\nafter\n", 7);
    LineReader in;
    Lines got;
    // emplace_back copies the view into a string of its own, so `got` does not depend on how long
    // the line stays valid.
    EXPECT_TRUE(readDotList(in, [&](std::string_view line) { got.emplace_back(line); }));
    EXPECT_EQ(got, (Lines{"a", "", ". ", ".."}));

    useMemoryInput("a\nb\n", 7);
    // A new reader, since the first stopped partway through its input.
    LineReader cut;
    got.clear();
    EXPECT_FALSE(readDotList(cut, [&](std::string_view line) { got.emplace_back(line); }));
    // The lines before the cut are still handed over; only the return value tells that the list
    // was not closed.
    EXPECT_EQ(got, (Lines{"a", "b"}));
    EXPECT_EQ(cut.endedBy, InputEnd::endOfInput);
}

}  // namespace
