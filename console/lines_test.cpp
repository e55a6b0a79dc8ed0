#include "console/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/streams_memory.h"

namespace {

struct Read {
    std::vector<std::string> lines;
    InputStop stop;
};

// Every line that a fresh reader hands out for `input` fed `chunk` bytes at a time.
Read readAll(const std::string& input, size_t chunk) {
    useMemoryInput(input, chunk);
    LineReader in;
    Read read;
    std::string_view line;
    while (readLine(in, line))
        read.lines.emplace_back(line);
    read.stop = in.stop;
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
            EXPECT_EQ(read.stop, InputStop::ended);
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
        EXPECT_EQ(tooLong.stop, InputStop::tooLong);
        EXPECT_EQ(readAll(fits + "\r\n", chunk).stop, InputStop::tooLong);
        EXPECT_EQ(readAll(fits + "y", chunk).stop, InputStop::tooLong);
    }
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

TEST(Matches, OneExactByte) {
    EXPECT_TRUE(matches("j", 'j'));
    for (std::string_view answer : {"J", "ja", " j", "j ", "", "jj"}) {
        EXPECT_FALSE(matches(answer, 'j')) << answer;
    }
}

TEST(ReadDotList, EndsOnlyAtALonePeriod) {
    useMemoryInput("a\n\n. \n..\n.\nafter\n", 7);
    LineReader in;
    Lines got;
    EXPECT_TRUE(readDotList(in, [&](std::string_view line) { got.emplace_back(line); }));
    EXPECT_EQ(got, (Lines{"a", "", ". ", ".."}));

    useMemoryInput("a\nb\n", 7);
    LineReader cut;
    got.clear();
    EXPECT_FALSE(readDotList(cut, [&](std::string_view line) { got.emplace_back(line); }));
    EXPECT_EQ(got, (Lines{"a", "b"}));
    EXPECT_EQ(cut.stop, InputStop::ended);
}

}  // namespace
