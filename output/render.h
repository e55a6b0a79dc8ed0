// The text of config.js: the header with the title, and one statement line per question.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/quiz.h"

// An integer as the quiz files write it: plain decimal with a leading minus sign when negative.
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

// Appends a JavaScript string literal for the bytes: a backslash, a double quote, a line feed and
// a carriage return are escaped; every other byte is copied unchanged.
void jsText(std::string& out, std::string_view text);

// Appends the two header lines that set the title and create the question array, each with its
// line feed.
void renderHeader(std::string& out, std::string_view title);

// Appends the statement line for a question, without its line feed. A record whose kind is not
// "s", "m" or "t" has no line: nothing is appended and false is returned.
bool renderQuestion(std::string& out, const quizSpm& q);
