// A whole number written out in decimal: the one way the program writes a number, in config.js,
// in the answers, in file names and on the screen.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

// Plain decimal with a leading minus sign when negative, in the value itself: config.js's rendering
// writes one for every number of a quiz, and allocates nothing for it.
struct Decimal {
    char digits[24];  // room for any 64-bit number and its sign
    size_t size;
    std::string_view view() const { return {digits, size}; }
};

template <std::integral Number>
Decimal decimal(Number value) {
    Decimal d;
    d.size = static_cast<size_t>(std::to_chars(d.digits, d.digits + sizeof d.digits, value).ptr -
                                 d.digits);
    return d;
}

// The same as a string of its own, for a text that is put together around it.
template <std::integral Number>
std::string decimalText(Number value) {
    return std::string(decimal(value).view());
}
