/*
 * Checks the UTF-16 conversion at both of its levels, units and file bytes. Two helpers feed
 * pieces through a single decoder state, as successive reads would, and the tests compare the text
 * that comes out. Most comparisons go through hex, so a failure shows the bytes themselves.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/utf16_test_bytes.h"

using namespace std::string_literals;

namespace {

// One state serves all the pieces, which is what lets a pair split between two of them join.
// Without `finish`, a high surrogate at the very end leaves no trace in the result.
std::string toUtf8(const std::vector<std::u16string>& pieces, bool finish) {
    Utf16Decoder state;
    std::string out;
    for (const std::u16string& piece : pieces)
        utf16ToUtf8(state, piece, out);
    if (finish) finishUtf16(state, out);
    return out;
}

struct ToUtf8Case {
    const char* name;
    std::vector<std::u16string> pieces;
    bool finish;
    std::string expected;
};

// With D83D D83D DE00 the first high surrogate is replaced and the second still pairs with the low
// one, so one U+FFFD comes before the whole character.
TEST(Utf16ToUtf8, ConvertsPiecesAndReplacesLoneSurrogates) {
    const ToUtf8Case cases[] = {
        {"typed line with CR LF", {u"abc\r\n"}, false, "abc\r\n"},
        {"norwegian letters",
         {u"\u00E6\u00F8\u00E5\u00C5"},
         false,
         "\xC3\xA6\xC3\xB8\xC3\xA5\xC3\x85"},
        {"three-byte character", {u"\u20AC"}, false, "\xE2\x82\xAC"},
        {"pair in one read", {u"\xD83D\xDE00"}, false, "\xF0\x9F\x98\x80"},
        {"pair split between reads", {u"a\xD83D", u"\xDE00z"}, false, "a\xF0\x9F\x98\x80z"},
        {"high surrogate followed by a letter",
         {u"\xD83D", u"A"},
         false,
         "\xEF\xBF\xBD"
         "A"},
        {"two high surrogates and a low one",
         {u"\xD83D\xD83D\xDE00"},
         false,
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"lone low surrogate", {u"\xDE00x"}, false, "\xEF\xBF\xBDx"},
        {"high surrogate still waiting at the end", {u"ok\xD83D"}, true, "ok\xEF\xBF\xBD"},
        {"nothing waiting at the end", {u"ok"}, true, "ok"},
    };
    for (const ToUtf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(toUtf8(c.pieces, c.finish)), hex(c.expected));
    }
}

// The pieces must come without a byte-order mark, since the order is set here by hand before the
// first of them. The state is always finished, so an odd last byte or a waiting surrogate shows up
// as U+FFFD.
std::string fromFile(const std::vector<std::string>& pieces, bool bigEndian) {
    Utf16Bytes state;
    state.bigEndian = bigEndian;
    std::string out;
    for (const std::string& piece : pieces)
        utf16BytesToUtf8(state, piece, out);
    finishUtf16Bytes(state, out);
    return out;
}

TEST(Utf16BytesToUtf8, ReadsBothByteOrdersAndReplacesWhatCannotBeDecoded) {
    struct Case {
        const char* name;
        // A string object keeps its length, so a unit of zero can be part of a case.
        std::u16string units;
        std::string tail;  // bytes after the units: an odd last byte
        std::string expected;
    } cases[] = {
        {"answers with CR LF", u"j\r\nT\r\n", "", "j\r\nT\r\n"},
        {"norwegian letters", u"bl\u00E5b\u00E6r \u00D8", "",
         "bl\xC3\xA5"
         "b\xC3\xA6r \xC3\x98"},
        {"outside the basic plane", u"\xD83D\xDE00", "", "\xF0\x9F\x98\x80"},
        {"units that are zero bytes in half", u"\u0100\u00FF\u0000"s, "",
         "\xC4\x80\xC3\xBF"s + '\0'},
        {"Ctrl+Z stays a character",
         u"a\x1A"
         u"b",
         "",
         "a\x1A"
         "b"},
        {"lone high surrogate", u"\xD83Dx", "", "\xEF\xBF\xBDx"},
        {"lone low surrogate", u"x\xDE00", "", "x\xEF\xBF\xBD"},
        {"high surrogate at the end", u"x\xD83D", "", "x\xEF\xBF\xBD"},
        {"odd last byte", u"ok", "A", "ok\xEF\xBF\xBD"},
        {"high surrogate and an odd last byte", u"\xD83D", "\x3D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a mark further on is a character",
         u"\xFEFF"
         u"a",
         "",
         "\xEF\xBB\xBF"
         "a"},
    };
    for (const Case& c : cases) {
        // The expected text is the same for both orders, because utf16FileBytes lays the units out
        // in the order that the decoder is told to read.
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", big-endian" : ", little-endian"));
            EXPECT_EQ(hex(fromFile({utf16FileBytes(c.units, bigEndian) + c.tail}, bigEndian)),
                      hex(c.expected));
        }
    }
}

TEST(Utf16BytesToUtf8, AnySplitGivesTheSameText) {
    // Each split point falls, somewhere, between the bytes of a unit, between the two units of
    // a pair, and on the odd last byte.
    const std::u16string units = u"Sp\u00F8rsm\u00E5l \xD83D\xDE00\r\n\xDE00\xD83D.";
    for (bool bigEndian : {false, true}) {
        // The extra byte makes the length odd, so a half unit is left at the end.
        const std::string bytes = utf16FileBytes(units, bigEndian) + "x";
        const std::string whole = fromFile({bytes}, bigEndian);
        // The whole text is checked against a literal first: the splits below are compared only
        // with `whole`, and would agree with it even if both were wrong. The last two units before
        // the full stop are a low and a high surrogate in the wrong order, so each becomes a
        // U+FFFD of its own.
        ASSERT_EQ(hex(whole), hex("Sp\xC3\xB8rsm\xC3\xA5l \xF0\x9F\x98\x80\r\n"
                                  "\xEF\xBF\xBD\xEF\xBF\xBD.\xEF\xBF\xBD"));
        for (size_t first = 0; first <= bytes.size(); ++first) {
            // Both ends are included, and `second` may equal `first`, so empty pieces are tried
            // too and must leave the waiting state as it was.
            for (size_t second = first; second <= bytes.size(); ++second) {
                SCOPED_TRACE("split at " + std::to_string(first) + " and " +
                             std::to_string(second) + (bigEndian ? ", big-endian" : ""));
                std::string got =
                    fromFile({bytes.substr(0, first), bytes.substr(first, second - first),
                              bytes.substr(second)},
                             bigEndian);
                ASSERT_EQ(hex(got), hex(whole));
            }
        }
    }
}

TEST(Utf16BytesToUtf8, LongReadsComeOutWhole) {
    // More units than one batch of the conversion, with a pair across the batches' border.
    std::u16string units(1023, u'\u00E5');
    // With 1023 units before it, D83D is unit 1024 and fills the first batch, while DE00 opens the
    // second. The pair joins only if the surrogate state outlives the batch.
    units += u"\xD83D\xDE00";
    units += std::u16string(3000, u'a');
    std::string expected;
    for (int i = 0; i < 1023; ++i)
        expected += "\xC3\xA5";
    // The 3000 letters after the pair fill the second batch and go into a third and a partly
    // filled one, so the remainder is tested as well.
    expected += "\xF0\x9F\x98\x80" + std::string(3000, 'a');
    EXPECT_EQ(fromFile({utf16FileBytes(units, false)}, false), expected);
}

}  // namespace
