// The line reader over arbitrary bytes, read in pieces of arbitrary sizes.
//
// Input: byte 0 says how many chunk-size bytes follow (1 to 4, its two low bits; the others are
// not used); each chunk-size byte gives the size of one read, used in turn; the rest is standard
// input. Whatever the pieces, the reader must hand out the same lines: each the bytes up to the
// next line feed, less one carriage return before it, or the rest of the input at its end, until
// a line does not fit within lineLimit.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "check.h"
#include "console/lines.h"
#include "console/streams_memory.h"

namespace {

// Small sizes exercise lines split across reads; large ones reach the limit in a few reads.
size_t chunkSize(uint8_t byte) {
    return byte < 192 ? size_t{byte} + 1 : size_t(byte - 191) * 4096;
}

// The next line of `input` at `at` as the reader must cut it: its text and the bytes it takes
// with its line end. Returns false where the input has ended or the line is too long.
bool expectedLine(std::string_view input, size_t& at, std::string_view& text, bool& tooLong) {
    tooLong = false;
    if (at == input.size()) return false;
    std::string_view rest = input.substr(at);
    size_t feed = rest.find('\n');
    std::string_view raw = feed == std::string_view::npos ? rest : rest.substr(0, feed);
    // The limit counts the line feed; a last line without one may fill all but one byte.
    if (raw.size() + 1 > lineLimit) {
        tooLong = true;
        return false;
    }
    text = raw;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    at += feed == std::string_view::npos ? raw.size() : raw.size() + 1;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t count = data[0] % 4 + 1;
    if (size < 1 + count) return 0;
    std::vector<size_t> chunks;
    for (size_t i = 0; i < count; ++i)
        chunks.push_back(chunkSize(data[1 + i]));
    std::string_view input(reinterpret_cast<const char*>(data) + 1 + count, size - 1 - count);

    useMemoryInput(input, chunks);
    LineReader in;
    size_t at = 0;
    std::string_view line;
    for (;;) {
        std::string_view expected;
        bool tooLong = false;
        bool more = expectedLine(input, at, expected, tooLong);
        bool got = readLine(in, line);
        FUZZ_CHECK(got == more, "a line is handed out exactly where the input has one");
        if (!got) {
            FUZZ_CHECK(in.stop == (tooLong ? InputStop::tooLong : InputStop::ended),
                       "the reader says why it stopped");
            break;
        }
        FUZZ_CHECK(line == expected, "the line handed out is the input's next line");
    }
    FUZZ_CHECK(!memoryInputReadAfterEnd(), "no read after the input has ended");

    size_t reads = memoryInputReads();
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(!readLine(in, line), "a stopped reader stays stopped");
    }
    FUZZ_CHECK(memoryInputReads() == reads, "a stopped reader reads nothing more");
    return 0;
}
