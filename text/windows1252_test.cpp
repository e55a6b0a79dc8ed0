#include "text/windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A file as Notepad's "UTF-8" saves it stays as it is; every byte that is not part of a valid
// UTF-8 sequence is read as Windows-1252 (its "ANSI"), and the UTF-8 beside it stays, so that a
// file of both encodings comes out UTF-8 throughout and no æ, ø or å is turned twice.
TEST(Windows1252, Utf8KeptAndTheRestReadAsWindows1252) {
    const struct {
        std::string bytes, text;
        size_t ansi, utf8;
    } cases[] = {
        {"", "", 0, 0},
        {"Bl\xC3\xA5"
         "b\xC3\xA6r p\xC3\xA5 \xC3\x86r\xC3\xB8",
         "Bl\xC3\xA5"
         "b\xC3\xA6r p\xC3\xA5 \xC3\x86r\xC3\xB8",
         0, 5},
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80", 0, 2},
        {"\xEF\xBB\xBFmerket", "\xEF\xBB\xBFmerket", 0, 1},  // the mark is UTF-8 too
        // Windows-1252 throughout, the bytes that it gives to 0x80-0x9F included, and one
        // that it leaves free (a C1 control, as Windows reads it).
        {"Bl\xE5"
         "b\xE6r p\xE5 \xC6r\xF8 \x80 \x96 \x81",
         "Bl\xC3\xA5"
         "b\xC3\xA6r p\xC3\xA5 \xC3\x86r\xC3\xB8 \xE2\x82\xAC \xE2\x80\x93 \xC2\x81",
         8, 0},
        // One stray byte in UTF-8: only that byte changes.
        {"bl\xC3\xA5"
         "b\xC3\xA6r \xE5 bl\xC3\xA5",
         "bl\xC3\xA5"
         "b\xC3\xA6r \xC3\xA5 bl\xC3\xA5",
         1, 3},
        // A file whose only such byte is its very last, and sequences cut off at the end.
        {"Bl\xE5", "Bl\xC3\xA5", 1, 0},
        {"Bl\xC3", "Bl\xC3\x83", 1, 0},
        {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A", 2, 0},
        {"\xC0\xAF", "\xC3\x80\xC2\xAF", 2, 0},                                  // overlong
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", 3, 0},                  // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC", 4, 0},  // past U+10FFFF
        {"\xC3\xA5\x80", "\xC3\xA5\xE2\x82\xAC", 1, 1},  // a lone continuation byte
    };
    for (const auto& c : cases) {
        std::string bytes = c.bytes;
        AnsiRead read = readAnsiBytes(bytes);
        EXPECT_EQ(bytes, c.text) << c.bytes;
        EXPECT_EQ(read.ansi, c.ansi) << c.bytes;
        EXPECT_EQ(read.utf8, c.utf8) << c.bytes;
        // What comes out is UTF-8 throughout: read again, it stays.
        EXPECT_EQ(readAnsiBytes(bytes).ansi, 0u) << c.bytes;
    }
}

}  // namespace
