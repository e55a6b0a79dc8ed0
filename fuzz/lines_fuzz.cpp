// The line reader over arbitrary bytes, read in pieces of arbitrary sizes.
//
// Input: byte 0 says how many chunk-size bytes follow (1 to 4, its two low bits; the others are
// not used); each chunk-size byte gives the size of one read, used in turn; the rest is standard
// input. Whatever the pieces, the reader must hand out the same lines: each the bytes up to the
// next line feed, less one carriage return before it, or the rest of the input at its end, until
// a line does not fit within lineLimit. The bytes are the input's own, after a UTF-8 byte-order
// mark, or the UTF-16 after a UTF-16 mark converted in one piece; a line of converted UTF-16 is
// well-formed UTF-8, whatever the units were.
//
// The same bytes read as a file at a console (readAnsiBytes): well-formed UTF-8 comes out as it
// went in, and whatever comes out is well-formed UTF-8 that reads again unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "console/lines.h"
#include "console/streams_memory.h"
#include "text/input_form.h"
#include "text/windows1252.h"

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

// Whether `text` is well-formed UTF-8: no stray or missing continuation byte, no overlong form,
// no surrogate, nothing above U+10FFFF.
bool wellFormed(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        auto lead = static_cast<uint8_t>(text[at]);
        size_t length = lead < 0x80   ? 1
                        : lead < 0xC2 ? 0
                        : lead < 0xE0 ? 2
                        : lead < 0xF0 ? 3
                        : lead < 0xF5 ? 4
                                      : 0;
        if (length == 0 || at + length > text.size()) return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            auto next = static_cast<uint8_t>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        at += length;
    }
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
    std::string_view raw(reinterpret_cast<const char*>(data) + 1 + count, size - 1 - count);
    // What the reader must take, however the pieces fall: the text of the whole input at once.
    const std::string expectedInput = textOfFile(raw);
    const std::string_view input = expectedInput;
    const bool utf16 = isUtf16(inputForm(raw, true));

    useMemoryInput(raw, chunks);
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
            FUZZ_CHECK(in.endedBy == (tooLong ? InputEnd::lineTooLong : InputEnd::endOfInput),
                       "the reader says why it ended");
            break;
        }
        FUZZ_CHECK(line == expected, "the line handed out is the input's next line");
        FUZZ_CHECK(!utf16 || wellFormed(line), "a line of UTF-16 input arrives as UTF-8");
    }
    FUZZ_CHECK(!memoryInputReadAfterEnd(), "no read after the input has ended");

    size_t reads = memoryInputReads();
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(!readLine(in, line), "a reader that has ended stays so");
    }
    FUZZ_CHECK(memoryInputReads() == reads, "a reader that has ended reads nothing more");

    std::string atConsole(raw);
    AnsiRead read = readAnsiBytes(atConsole);
    FUZZ_CHECK((read.ansi == 0) == wellFormed(raw), "only bytes that are not UTF-8 are read so");
    FUZZ_CHECK(read.ansi != 0 || atConsole == raw, "UTF-8 stays as it is");
    FUZZ_CHECK(wellFormed(atConsole), "a file read at a console is UTF-8");
    std::string again = atConsole;
    FUZZ_CHECK(readAnsiBytes(again).ansi == 0 && again == atConsole, "read again, it stays");
    return 0;
}
