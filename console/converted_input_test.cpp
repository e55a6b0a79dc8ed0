/*
 * Feeds each case's console reads in order through one decoder until a read reports Ctrl+Z, then
 * compares the UTF-8 gathered and the index of the read that stopped it.
 */
#include "console/converted_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf16_test_bytes.h"

namespace {

struct ConsoleCase {
    const char* name;
    // Where one element ends and the next begins matters: half a surrogate pair can end one read
    // and be settled only by the next.
    std::vector<std::u16string> reads;
    std::string expected;
    size_t endsAtRead;  // the read that held Ctrl+Z, or reads.size() when none did
};

TEST(ConsoleToUtf8, CtrlZEndsTheInputAfterWhatCameBeforeIt) {
    const ConsoleCase cases[] = {
        {"lines without Ctrl+Z", {u"j\r\n", u"\u00C5r\r\n"}, "j\r\n\xC3\x85r\r\n", 2},
        {"Ctrl+Z alone on a line", {u"j\r\n", u"\x1A\r\n"}, "j\r\n", 1},
        {"text before Ctrl+Z is kept, its line end and the rest are not",
         {u"bl\u00E5\x1A\r\n"},
         "bl\xC3\xA5",
         0},
        {"text after Ctrl+Z on the same line is dropped",
         {u"a\x1A"
          u"b\r\n"},
         "a",
         0},
        {"half a pair before Ctrl+Z becomes a mark", {u"x\xD83D", u"\x1A\r\n"}, "x\xEF\xBF\xBD", 1},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared per case but outside the read loop, so a waiting surrogate lasts from read to
        // read and never reaches the next case.
        Utf16Decoder state;
        std::string out;
        size_t read = 0;
        // The read holding Ctrl+Z is converted but not counted: in the half-pair case the first
        // read makes `read` 1, the second returns false, and it stays 1.
        while (read < c.reads.size() && consoleToUtf8(state, c.reads[read], out))
            ++read;
        EXPECT_EQ(hex(out), hex(c.expected));
        EXPECT_EQ(read, c.endsAtRead);
    }
}

}  // namespace
