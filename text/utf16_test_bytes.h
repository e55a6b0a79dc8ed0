// For the tests: text as a UTF-16 file holds it, each unit as two bytes.
#pragma once

#include <string>
#include <string_view>

// The units' bytes, the low byte of each first unless `bigEndian`; no byte-order mark.
inline std::string utf16FileBytes(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : units) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}
