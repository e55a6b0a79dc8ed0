#include "console/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/streams_memory.h"

namespace {

struct Read {
    std::vector<std::string> lines;
    InputStop stop;
};

// Every line that a fresh reader hands out for `input` fed `chunk` bytes at a time, or given
// whole (as a mapped file is) when `chunk` is `whole`.
constexpr size_t whole = 0;

Read readAll(const std::string& input, size_t chunk) {
    useMemoryInput(chunk == whole ? "" : input, chunk);
    LineReader in;
    if (chunk == whole) readFromWhole(in, input);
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
        for (size_t chunk : {whole, size_t{1}, size_t{2}, size_t{3}, size_t{100000}}) {
            Read read = readAll(c.input, chunk);
            EXPECT_EQ(read.lines, c.lines) << "input \"" << c.input << "\", chunk " << chunk;
            EXPECT_EQ(read.stop, InputStop::ended);
        }
    }
}

TEST(LineReader, LongestLinesFitAndOneByteMoreStopsTheReader) {
    const std::string fits(lineLimit - 1, 'x');  // with its line feed exactly the limit
    for (size_t chunk : {whole, size_t{4096}, size_t{100000}}) {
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

TEST(LineReader, NeverReadsAWholeInput) {
    useMemoryInput("from standard input\n", 100);
    LineReader in;
    readFromWhole(in, "a\nb");
    std::string_view line;
    Lines got;
    while (readLine(in, line))
        got.emplace_back(line);
    EXPECT_EQ(got, (Lines{"a", "b"}));
    EXPECT_EQ(in.stop, InputStop::ended);
    EXPECT_EQ(memoryInputReads(), 0u);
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

// A line's end is looked for sixteen bytes at a time in the reader's buffer, where bytes past
// the ones read may be line feeds left from earlier input: only the first `size` bytes count,
// exactly as for memchr.
TEST(FindLineFeed, CountsOnlyTheBytesRead) {
    for (size_t size = 0; size <= 40; ++size) {
        for (size_t feed = 0; feed <= size; ++feed) {
            for (size_t readable : {size, size_t{16}, size_t{64}}) {
                if (readable < size) continue;
                std::string bytes(64, '\n');  // stale line feeds behind the bytes read
                std::fill_n(bytes.begin(), size, 'x');
                if (feed < size) bytes[feed] = '\n';
                const char* expected =
                    static_cast<const char*>(std::memchr(bytes.data(), '\n', size));
                EXPECT_EQ(findLineFeed(bytes.data(), size, readable), expected)
                    << "size " << size << ", line feed at " << feed << ", readable " << readable;
            }
        }
    }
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
