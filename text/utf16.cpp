/*
 * Turns UTF-16 into UTF-8 across reads of any size. Bytes are paired into units, units go in
 * batches through the surrogate decoder, and whatever is unfinished stays in the caller's state.
 * The finishing calls come once, after the last piece, and turn what still waits into U+FFFD.
 */
#include "text/utf16.h"

#include <iterator>

#include "text/utf8.h"

namespace {

constexpr char32_t replacement = 0xFFFD;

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
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                appendUtf8(out, 0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            // Only the waiting surrogate is replaced; the current unit goes on below, as it may be
            // a letter or begin a pair itself.
            appendUtf8(out, replacement);
        }
        if (isHigh(unit)) {
            state.high = unit;
        } else if (isLow(unit)) {
            appendUtf8(out, replacement);
        } else {
            appendUtf8(out, unit);
        }
    }
}

void finishUtf16(Utf16Decoder& state, std::string& out) {
    if (state.high == 0) return;
    state.high = 0;
    appendUtf8(out, replacement);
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
    // The batch is local, so its remainder must be handed over before returning.
    utf16ToUtf8(state.units, {batch, count}, out);
}

void finishUtf16Bytes(Utf16Bytes& state, std::string& out) {
    // The surrogate came before the odd byte, so it is finished first.
    finishUtf16(state.units, out);
    if (!state.halfUnit) return;
    state.halfUnit = false;
    appendUtf8(out, replacement);
}
