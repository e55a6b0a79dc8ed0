// For the tests: text as a UTF-16 file holds it, each unit as two bytes, and bytes shown as hex.
#pragma once

#include <cstdint>
#include <cstdio>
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

// The bytes as hex, "C3 A5 ", so that a failure shows which byte differs.
inline std::string hex(std::string_view bytes) {
    std::string text;
    char one[8];
    for (char byte : bytes) {
        snprintf(one, sizeof one, "%02X ", static_cast<unsigned>(static_cast<uint8_t>(byte)));
        text += one;
    }
    return text;
}
