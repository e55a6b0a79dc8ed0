#include "text/utf8.h"

#include <cstdint>

namespace {

// How many bytes a sequence that begins with `lead` takes; 0 for a byte that begins none (a
// continuation byte, or one that only an overlong form or what lies past U+10FFFF would use).
size_t sequenceLength(uint8_t lead) {
    return lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

}  // namespace

size_t utf8Sequence(std::string_view bytes) {
    auto lead = static_cast<uint8_t>(bytes[0]);
    size_t length = sequenceLength(lead);
    if (length > bytes.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        auto next = static_cast<uint8_t>(bytes[k]);
        // The second byte also rules out overlong forms, surrogates and what lies past U+10FFFF.
        unsigned low = 0x80, high = 0xBF;
        if (k == 1) {
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        if (next < low || next > high) return 0;
    }
    return length;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

size_t incompleteUtf8Tail(std::string_view bytes) {
    // A sequence is at most four bytes: its lead byte is among the last three if it is unfinished.
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        auto byte = static_cast<uint8_t>(bytes[bytes.size() - back]);
        if (byte >= 0x80 && byte <= 0xBF) continue;  // a continuation byte: look further back
        return back < sequenceLength(byte) ? back : 0;
    }
    return 0;
}
