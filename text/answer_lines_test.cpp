#include "text/answer_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "console/lines.h"

namespace {

// Whatever line the reader hands out, the bytes that keep it give it back, whole, to the same
// reader: a log never holds a line that its own replay refuses. The longest line that the reader
// takes arrives with LF alone, and CR LF would take it past the limit.
TEST(AnswerLines, EveryLineKeptReadsBack) {
    const size_t longest = longestAnswerLine;
    const struct {
        std::string line;
        std::string_view ending;
    } cases[] = {
        {"", "\r\n"},
        {"Oslo", "\r\n"},
        {"Bra!\r", "\r\n"},                       // a line that itself ends in CR
        {std::string(longest - 1, 'x'), "\r\n"},  // the longest that takes CR LF
        {std::string(longest, 'x'), "\n"},
        {std::string(longest - 2, 'x') + "\r", "\r\n"},
    };
    for (const auto& c : cases) {
        std::string bytes;
        appendAnswerLine(bytes, c.line);
        EXPECT_EQ(bytes, c.line + std::string(c.ending)) << c.line.size();
        for (bool sourceDone : {false, true}) {
            CutResult cut = cutLine(bytes, sourceDone);
            ASSERT_EQ(cut.kind, Cut::line) << c.line.size();
            EXPECT_EQ(cut.consumed, bytes.size()) << c.line.size();
            EXPECT_EQ(std::string_view(bytes).substr(0, cut.length), c.line) << c.line.size();
        }
    }
}

// An unfinished log cut off in the middle of a write ends inside a line, in whichever form it
// is written; a file that ends with its line feed, or holds no line at all, does not.
TEST(AnswerLines, EndsInsideLine) {
    const std::string le = "\xFF\xFE", be = "\xFE\xFF";
    const std::string leFeed("\n\0", 2), beFeed("\0\n", 2);
    const struct {
        std::string file;
        bool inside;
    } cases[] = {
        {"", false},
        {"j\r\n", false},
        {"j\r\nOslo\r\n", false},
        {"j\r\nos", true},
        {"j\r\nos\r", true},
        {"x", true},
        {"\xEF\xBB\xBF", false},  // a mark alone
        {"\xEF\xBB\xBFj\n", false},
        {"\xEF\xBB\xBFj", true},
        {le, false},
        {le + std::string("j\0", 2) + leFeed, false},
        {le + std::string("j\0", 2), true},
        {le + std::string("j\0\r\0", 4), true},
        {be + std::string("\0j", 2) + beFeed, false},
        {be + std::string("\0j", 2), true},
        {be + std::string("\0j", 2) + leFeed, true},  // LF in the other order is no line feed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(endsInsideLine(c.file), c.inside) << c.file;
    }
}

}  // namespace
