// Integers as the author types them and as the quiz files show them.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

// Reads a line as a signed 64-bit integer the forgiving way the dialogue wants:
// - an optional "+" or "-" and one or more decimal digits, nothing else, is a number;
// - a number beyond the 64-bit range becomes the nearest end of the range;
// - anything else (empty, blanks, "5.0", "1_000", "fem") is 0, except that once the digits
//   after the sign, read from the left, exceed 2^64-1 before any other character, the result is
//   the nearest end of the range whatever follows.
int64_t parseNumber(std::string_view line);

// An integer in plain decimal with a leading minus sign when negative.
struct Decimal {
    char digits[24];
    size_t size;
    std::string_view view() const { return {digits, size}; }
};

inline Decimal decimal(int64_t value) {
    Decimal d;
    d.size = static_cast<size_t>(std::to_chars(d.digits, d.digits + sizeof d.digits, value).ptr -
                                 d.digits);
    return d;
}
