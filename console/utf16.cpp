/*
 * Converts text between UTF-8 and UTF-16 one byte or unit at a time, appending to the caller's
 * string. What a piece leaves unfinished stays in a decoder state that the caller owns, so the
 * pieces of one stream must go through the same state, in order. Raw bytes are first paired into
 * units and console reads are cut at Ctrl+Z; both then go through utf16ToUtf8. Once a UTF-16 input
 * has ended, the matching finish function must run, or a waiting half character is lost without a
 * mark.
 */
#include "console/utf16.h"

#include <iterator>

namespace {

constexpr char32_t replacement = 0xFFFD;

// From 0x10000 up a code becomes two units of ten bits each. U+1F600 less 0x10000 is 0xF600: its
// upper bits, 0x3D, give 0xD83D, and its lower ten, 0x200, give 0xDE00.
void putUtf16(char32_t code, std::u16string& out) {
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
        return;
    }
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

// The lead byte holds the top bits and each later byte six more: U+00E5 splits into 3 and 0x25,
// written C3 A5.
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

// Starts a sequence at `lead`. Returns false for a byte that cannot begin one. The ranges for
// the second byte are those of well-formed UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF.
bool begin(Utf8Decoder& state, uint8_t lead) {
    state.lowest = 0x80;
    state.highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        state.partial = lead & 0x1F;
        state.remaining = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        state.partial = lead & 0x0F;
        state.remaining = 2;
        // E0 A0 80 is U+0800, the first code that needs three bytes, and ED 9F BF is U+D7FF, the
        // last before the surrogates.
        if (lead == 0xE0) state.lowest = 0xA0;
        if (lead == 0xED) state.highest = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        state.partial = lead & 0x07;
        state.remaining = 3;
        // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of what four bytes may
        // hold.
        if (lead == 0xF0) state.lowest = 0x90;
        if (lead == 0xF4) state.highest = 0x8F;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void utf8ToUtf16(Utf8Decoder& state, std::string_view bytes, std::u16string& out) {
    for (size_t at = 0; at < bytes.size();) {
        auto byte = static_cast<uint8_t>(bytes[at]);
        if (state.remaining > 0) {
            if (byte < state.lowest || byte > state.highest) {
                // The sequence breaks off here: what came of it is one bad character, and this
                // byte is looked at afresh.
                state.remaining = 0;
                putUtf16(replacement, out);
                // `at` stays put, and with `remaining` at 0 the same byte now takes another
                // branch, so the loop cannot stick. C3 41 gives U+FFFD and then "A".
                continue;
            }
            state.partial = (state.partial << 6) | (byte & 0x3F);
            // A narrowed range holds for the second byte alone; the bytes after it may be anything
            // from 0x80 to 0xBF.
            state.lowest = 0x80;
            state.highest = 0xBF;
            if (--state.remaining == 0) putUtf16(state.partial, out);
        } else if (byte < 0x80) {
            out.push_back(byte);
        } else if (!begin(state, byte)) {
            putUtf16(replacement, out);
        }
        ++at;
    }
}

void utf16ToUtf8(Utf16Decoder& state, std::u16string_view units, std::string& out) {
    for (char16_t unit : units) {
        if (state.high != 0) {
            char16_t high = state.high;
            // Cleared before the test, so that a waiting surrogate is used once, in a pair or as
            // U+FFFD.
            state.high = 0;
            if (isLow(unit)) {
                putUtf8(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00), out);
                continue;
            }
            // No `continue` here: the unit that failed to complete the pair is still handled
            // below, and may itself be a high surrogate that starts to wait.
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
        // The bytes 41 00 make 0x0041 in little-endian order and 0x4100 in big-endian.
        batch[count++] = static_cast<char16_t>(high << 8 | low);
        if (count == std::size(batch)) {
            // A surrogate pair may straddle two batches; `state.units` carries its first half
            // over.
            utf16ToUtf8(state.units, {batch, count}, out);
            count = 0;
        }
    }
    utf16ToUtf8(state.units, {batch, count}, out);
}

void finishUtf16Bytes(Utf16Bytes& state, std::string& out) {
    // The waiting surrogate came before the odd byte, so its mark is written first.
    finishUtf16(state.units, out);
    if (!state.halfUnit) return;
    state.halfUnit = false;
    putUtf8(replacement, out);
}

bool consoleToUtf8(Utf16Decoder& state, std::u16string_view units, std::string& out) {
    size_t end = units.find(consoleEnd);
    // Without a Ctrl+Z `end` is npos, and substr then takes all the units.
    utf16ToUtf8(state, units.substr(0, end), out);
    if (end == std::u16string_view::npos) return true;
    finishUtf16(state, out);
    return false;
}
