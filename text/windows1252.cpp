#include "text/windows1252.h"

#include <string_view>

#include "text/utf8.h"

namespace {

// Appends the UTF-8 of `byte` read as Windows-1252.
void appendWindows1252(std::string& text, unsigned char byte) {
    // 0x80 to 0x9F; the five that Windows-1252 leaves free are the C1 controls, as Windows
    // reads them.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    appendUtf8(text, byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : byte);
}

}  // namespace

AnsiRead readAnsiBytes(std::string& bytes) {
    AnsiRead read;
    std::string text;
    std::string_view rest = bytes;
    size_t copied = 0;  // the bytes before this are in `text` already
    while (!rest.empty()) {
        size_t at = bytes.size() - rest.size();
        size_t length = utf8Sequence(rest);
        if (length > 1) ++read.utf8;
        if (length > 0) {
            rest.remove_prefix(length);
            continue;
        }
        // The first byte that is not UTF-8: from here on the text is built anew.
        if (read.ansi++ == 0) text.reserve(bytes.size() + bytes.size() / 4);
        text.append(bytes, copied, at - copied);
        appendWindows1252(text, static_cast<unsigned char>(rest[0]));
        rest.remove_prefix(1);
        copied = at + 1;
    }
    if (read.ansi == 0) return read;
    text.append(bytes, copied);
    bytes = std::move(text);
    return read;
}
