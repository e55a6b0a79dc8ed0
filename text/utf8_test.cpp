#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each character written out is one valid sequence of its length, the longest of each length
// and the first of the next included; the byte after it begins no part of it.
TEST(Utf8, CharactersWrittenOutAreValidSequences) {
    const struct {
        char32_t code;
        std::string bytes;
    } cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE5, "\xC3\xA5"},  // å
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},  // €
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},  // 😀
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out;
        appendUtf8(out, c.code);
        EXPECT_EQ(out, c.bytes) << std::hex << static_cast<uint32_t>(c.code);
        EXPECT_EQ(utf8Sequence(out + "x"), out.size()) << std::hex << static_cast<uint32_t>(c.code);
        // Cut off by one byte, it is no sequence.
        if (out.size() > 1) {
            EXPECT_EQ(utf8Sequence(out.substr(0, out.size() - 1)), 0u);
        }
    }
}

TEST(IncompleteUtf8Tail, HoldsBackOnlyTheStartOfACharacter) {
    struct Case {
        std::string bytes;
        size_t held;
    } cases[] = {
        {"", 0},
        {"Fortsette? (j/n): ", 0},
        {"bl\xC3\xA5", 0},     // å whole
        {"bl\xC3", 1},         // å begun
        {"\xE2\x82", 2},       // € begun
        {"x\xE2\x82\xAC", 0},  // € whole
        {"\xF0\x9F\x98", 3},   // 😀 begun, one byte short
        {"\xF0\x9F", 2},
        {"\xF0", 1},
        {"\xF0\x9F\x98\x80", 0},  // 😀 whole
        {"a\x80", 0},             // a stray continuation byte starts nothing
        {"\x80\x80\x80", 0},
        {"\xC0", 0},  // bytes that never begin a sequence
        {"\xFF", 0},
        {"\xF5\x80", 0},
        {"\xC3\xA5\xC3\xA5\xC3", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(incompleteUtf8Tail(c.bytes), c.held) << testing::PrintToString(c.bytes);
    }
}

}  // namespace
