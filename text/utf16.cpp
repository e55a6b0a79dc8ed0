#include "text/utf16.h"

#include <iterator>

namespace {

constexpr char32_t replacement = 0xFFFD;

void putUtf8(char32_t code, std::string& out) {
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

bool isHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLow(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void utf16ToUtf8(Utf16Decoder& state, std::u16string_view units, std::string& out) {
    for (char16_t unit : units) {
        if (state.high != 0) {
            char16_t high = state.high;
            state.high = 0;
            if (isLow(unit)) {
                putUtf8(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00), out);
                continue;
            }
            putUtf8(replacement, out);
        }
        if (isHigh(unit)) {
            state.high = unit;
        } else if (isLow(unit)) {
            putUtf8(replacement, out);
        } else {
            putUtf8(unit, out);
        }
    }
}

void finishUtf16(Utf16Decoder& state, std::string& out) {
    if (state.high == 0) return;
    state.high = 0;
    putUtf8(replacement, out);
}

void utf16BytesToUtf8(Utf16Bytes& state, std::string_view bytes, std::string& out) {
    // The units go to utf16ToUtf8 a batch at a time, without a buffer of the whole read.
    char16_t batch[1024];
    size_t count = 0;
    for (char byte : bytes) {
        auto value = static_cast<uint8_t>(byte);
        if (!state.halfUnit) {
            state.firstByte = value;
            state.halfUnit = true;
            continue;
        }
        state.halfUnit = false;
        uint8_t high = state.bigEndian ? state.firstByte : value;
        uint8_t low = state.bigEndian ? value : state.firstByte;
        batch[count++] = static_cast<char16_t>(high << 8 | low);
        if (count == std::size(batch)) {
            utf16ToUtf8(state.units, {batch, count}, out);
            count = 0;
        }
    }
    utf16ToUtf8(state.units, {batch, count}, out);
}

void finishUtf16Bytes(Utf16Bytes& state, std::string& out) {
    finishUtf16(state.units, out);
    if (!state.halfUnit) return;
    state.halfUnit = false;
    putUtf8(replacement, out);
}

size_t incompleteUtf8Tail(std::string_view bytes) {
    // A sequence is at most four bytes: its lead byte is among the last three if it is unfinished.
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        auto byte = static_cast<uint8_t>(bytes[bytes.size() - back]);
        if (byte >= 0x80 && byte <= 0xBF) continue;  // a continuation byte: look further back
        size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                        : byte >= 0xE0 && byte <= 0xEF ? 3
                        : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                       : 0;
        return back < length ? back : 0;
    }
    return 0;
}

bool consoleToUtf8(Utf16Decoder& state, std::u16string_view units, std::string& out) {
    size_t end = units.find(consoleEnd);
    utf16ToUtf8(state, units.substr(0, end), out);
    if (end == std::u16string_view::npos) return true;
    finishUtf16(state, out);
    return false;
}
