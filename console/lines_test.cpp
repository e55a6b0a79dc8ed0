#include "console/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/streams_memory.h"
#include "text/utf16_test_bytes.h"

namespace {

struct Read {
    std::vector<std::string> lines;
    InputEnd endedBy;
};

// Every line that a fresh reader hands out for `input` fed `chunk` bytes at a time.
Read readAll(const std::string& input, size_t chunk) {
    useMemoryInput(input, chunk);
    LineReader in;
    Read read;
    std::string_view line;
    while (readLine(in, line))
        read.lines.emplace_back(line);
    read.endedBy = in.endedBy;
    return read;
}

using Lines = std::vector<std::string>;

TEST(LineReader, CutsLinesAndDropsOneCarriageReturn) {
    struct Case {
        std::string input;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"abc\n", {"abc"}},
        {"abc\r\n", {"abc"}},
        {"abc", {"abc"}},      // a last line without a line feed
        {"abc\r", {"abc"}},    // ... and its one carriage return
        {"a\r\r\n", {"a\r"}},  // only one carriage return goes
        {"a\rb\n", {"a\rb"}},  // one elsewhere stays
        {"\r\n", {""}},
        {"\r", {""}},
        {"\n\n", {"", ""}},
        {std::string("a\0b\n\xff\xfe\n", 7), {std::string("a\0b", 3), "\xff\xfe"}},
        {"j\nTitle\n.\n", {"j", "Title", "."}},
    };
    for (const Case& c : cases) {
        for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{100000}}) {
            Read read = readAll(c.input, chunk);
            EXPECT_EQ(read.lines, c.lines) << "input \"" << c.input << "\", chunk " << chunk;
            EXPECT_EQ(read.endedBy, InputEnd::endOfInput);
        }
    }
}

TEST(LineReader, LongestLinesFitAndOneByteMoreStopsTheReader) {
    const std::string fits(lineLimit - 1, 'x');  // with its line feed exactly the limit
    for (size_t chunk : {size_t{1}, size_t{4096}, size_t{100000}}) {
        EXPECT_EQ(readAll(fits + "\nnext\n", chunk).lines, (Lines{fits, "next"}));
        EXPECT_EQ(readAll("a\n" + fits, chunk).lines, (Lines{"a", fits}));  // last line, no LF
        // CR LF counts both bytes against the limit.
        EXPECT_EQ(readAll(fits.substr(1) + "\r\n", chunk).lines, Lines{fits.substr(1)});

        Read tooLong = readAll("a\n" + fits + "y\nnext\n", chunk);
        EXPECT_EQ(tooLong.lines, Lines{"a"});
        EXPECT_EQ(tooLong.endedBy, InputEnd::lineTooLong);
        EXPECT_EQ(readAll(fits + "\r\n", chunk).endedBy, InputEnd::lineTooLong);
        EXPECT_EQ(readAll(fits + "y", chunk).endedBy, InputEnd::lineTooLong);
    }
}

// Where the reader is told of lines too long (the editor's menu), such a line is dropped to its
// line feed, however long, and the reader goes on with the next one; each is told once, after
// its line feed has come. A file's long line still ends the reader.
TEST(LineReader, LongLinesAreDroppedWhereTold) {
    const std::string over(lineLimit, 'x');
    struct Case {
        std::string input;
        Lines lines;
        size_t told;
    } cases[] = {
        {over + "\nnext\n", {"next"}, 1},
        {"a\n" + over + over + over + "\r\nb\n" + over + "y\n\n", {"a", "b", ""}, 2},
        {"a\n" + over.substr(1) + "\r\nb", {"a", "b"}, 1},  // the limit counts CR LF
        {over + "\n" + std::string(lineLimit - 1, 'y') + "\n",
         {std::string(lineLimit - 1, 'y')},
         1},
        {"a\n" + over, {"a"}, 0},  // the input ended first: its end is what is told
    };
    static size_t told;
    for (const Case& c : cases) {
        for (size_t chunk : {size_t{1}, size_t{4096}, size_t{100000}}) {
            useMemoryInput(c.input, chunk);
            LineReader in;
            in.atLongLine = [](LineReader&) { ++told; };
            told = 0;
            Lines lines;
            std::string_view line;
            while (readLine(in, line))
                lines.emplace_back(line);
            EXPECT_EQ(lines, c.lines) << "chunk " << chunk;
            EXPECT_EQ(told, c.told) << "chunk " << chunk;
            EXPECT_EQ(in.endedBy, InputEnd::endOfInput);
            EXPECT_FALSE(memoryInputReadAfterEnd());
        }
    }
    LineReader file;
    file.fromAnswerFile = true;
    std::string bytes = over + "\nnext\n";
    file.answerBytes = bytes;
    file.atLongLine = [](LineReader&) { ADD_FAILURE() << "a file's line was dropped"; };
    std::string_view line;
    EXPECT_FALSE(readLine(file, line));
    EXPECT_EQ(file.endedBy, InputEnd::lineTooLong);
}

TEST(LineReader, StopsForGoodWithoutReadingAgain) {
    useMemoryInput("only\n", 100);
    LineReader in;
    std::string_view line;
    ASSERT_TRUE(readLine(in, line));
    EXPECT_FALSE(readLine(in, line));
    size_t reads = memoryInputReads();
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(readLine(in, line));
    EXPECT_EQ(memoryInputReads(), reads);
}

TEST(LineReader, ReadsInLargePieces) {
    std::string input;
    for (int i = 0; i < 10000; ++i)
        input += "line\n";
    useMemoryInput(input, 1 << 20);
    LineReader in;
    std::string_view line;
    int count = 0;
    while (readLine(in, line))
        ++count;
    EXPECT_EQ(count, 10000);
    EXPECT_LE(memoryInputReads(), 3u);  // 50,000 bytes fit in one read of the buffer
}

// `text` as a UTF-16 file holds it, byte-order mark first.
std::string utf16File(std::u16string_view text, bool bigEndian) {
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + utf16FileBytes(text, bigEndian);
}

TEST(LineReader, ReadsAnswerFilesWithAByteOrderMark) {
    const Lines answers = {"j", "Blåbær 🍓", "a\x1A", ""};
    const std::u16string text = u"j\r\nBlåbær 🍓\r\na\x1A\r\n\r\n";
    struct Case {
        const char* name;
        std::string input;
        Lines lines;
    } cases[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBFj\r\nBlåbær 🍓\r\na\x1A\r\n\r\n", answers},
        {"UTF-16 little-endian", utf16File(text, false), answers},
        {"UTF-16 big-endian", utf16File(text, true), answers},
        {"only a UTF-8 mark", "\xEF\xBB\xBF", {}},
        {"only a UTF-16 mark", "\xFF\xFE", {}},
        {"a UTF-8 mark is dropped once", "\xEF\xBB\xBF\xEF\xBB\xBFj\n", {"\xEF\xBB\xBFj"}},
        {"a UTF-16 mark is dropped once", utf16File(u"\xFEFFj", false), {"\xEF\xBB\xBFj"}},
        {"UTF-16 last line without a line end, an odd byte after it",
         utf16File(u"j\r\nx", true) + "\x41",
         {"j", "x\xEF\xBF\xBD"}},
        {"UTF-16 last unit cut in half", utf16File(u"j", false) + "\x0A", {"j\xEF\xBF\xBD"}},
        {"UTF-16 half a pair at the end", utf16File(u"j\n\xD83C", false), {"j", "\xEF\xBF\xBD"}},
        // Starts that a mark would begin with, and then not, stay as they are.
        {"EF BB without BF", "\xEF\xBBj\n", {"\xEF\xBBj"}},
        {"EF BB and the end", "\xEF\xBB", {"\xEF\xBB"}},
        {"FF alone", "\xFF", {"\xFF"}},
        {"FE and a line end", "\xFE\n\xFF\xFE\n", {"\xFE", "\xFF\xFE"}},
        {"a mark after the start", "j\n\xEF\xBB\xBFx\n", {"j", "\xEF\xBB\xBFx"}},
    };
    for (const Case& c : cases) {
        for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{100000}}) {
            Read read = readAll(c.input, chunk);
            EXPECT_EQ(read.lines, c.lines) << c.name << ", chunk " << chunk;
            EXPECT_EQ(read.endedBy, InputEnd::endOfInput) << c.name << ", chunk " << chunk;
            EXPECT_FALSE(memoryInputReadAfterEnd()) << c.name << ", chunk " << chunk;
        }
    }
}

TEST(LineReader, LimitCountsTheConvertedBytesOfUtf16) {
    // 32,767 units of ø are 65,534 bytes of UTF-8: with a letter more and the line feed, the
    // longest line that fits; in UTF-16 the same line is 65,538 bytes.
    const std::u16string longest = std::u16string(32767, u'\u00F8') + u"x";
    std::string longestUtf8;
    for (int i = 0; i < 32767; ++i)
        longestUtf8 += "\xC3\xB8";
    longestUtf8 += "x";
    for (bool bigEndian : {false, true}) {
        for (size_t chunk : {size_t{1}, size_t{4095}, size_t{100000}}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk) + (bigEndian ? ", big-endian" : ""));
            EXPECT_EQ(readAll(utf16File(longest + u"\nnext\n", bigEndian), chunk).lines,
                      (Lines{longestUtf8, "next"}));
            EXPECT_EQ(readAll(utf16File(longest + u"\r\n", bigEndian), chunk).endedBy,
                      InputEnd::lineTooLong);
            Read tooLong = readAll(utf16File(u"a\n" + longest + u"y\nnext\n", bigEndian), chunk);
            EXPECT_EQ(tooLong.lines, Lines{"a"});
            EXPECT_EQ(tooLong.endedBy, InputEnd::lineTooLong);
        }
    }
}

TEST(LineReader, UnmarkedInputIsReadAsBefore) {
    // A first read that could begin a mark waits for more; any other start costs no extra read.
    std::string input;
    for (int i = 0; i < 10000; ++i)
        input += "line\n";
    useMemoryInput(input, std::vector<size_t>{1, 1 << 20});
    LineReader in;
    std::string_view line;
    ASSERT_TRUE(readLine(in, line));
    EXPECT_EQ(line, "line");
    EXPECT_EQ(memoryInputReads(), 2u);  // "l" decides at once; the rest comes in one read

    useMemoryInput("\xEFj\n", 1);
    LineReader waits;
    ASSERT_TRUE(readLine(waits, line));
    EXPECT_EQ(line, "\xEFj");
}

// An unfinished log read without its cut last line: every whole line comes, the rest of a line
// does not, whatever pieces the reads bring; a reader that keeps it (any other answer file) hands
// that rest out as a line.
TEST(LineReader, CutLastLineOfALogIsDropped) {
    const struct {
        std::string input;
        Lines whole;
    } cases[] = {
        {"j\r\nOslo\r\nos", {"j", "Oslo"}},
        {"j\r\nOslo\r\nos\r", {"j", "Oslo"}},
        {"j\r\nOslo\r\n", {"j", "Oslo"}},
        {"o", {}},
    };
    for (const auto& c : cases) {
        for (size_t chunk : {size_t{1}, size_t{3}, size_t{100000}}) {
            for (bool drop : {false, true}) {
                useMemoryInput(c.input, chunk);
                LineReader in;
                in.dropCutLine = drop;
                Lines lines;
                std::string_view line;
                while (readLine(in, line))
                    lines.emplace_back(line);
                Lines expected = c.whole;
                if (!drop && !c.input.ends_with("\n")) {
                    std::string rest = c.input.substr(c.input.rfind('\n') + 1);
                    if (rest.ends_with("\r")) rest.pop_back();
                    expected.push_back(rest);
                }
                EXPECT_EQ(lines, expected) << c.input << ", chunk " << chunk << ", drop " << drop;
                EXPECT_EQ(in.endedBy, InputEnd::endOfInput);
                EXPECT_FALSE(memoryInputReadAfterEnd());
            }
        }
    }
}

}  // namespace
