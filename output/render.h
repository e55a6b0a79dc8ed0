// The text of config.js: the header with the title, and one statement line per question.
//
// Every function appends to `out`, so a whole file can be built in one growing buffer.
#pragma once

#include <string>
#include <string_view>

#include "model/quiz.h"

// A JavaScript string literal for the bytes: a backslash, a double quote, a line feed and a
// carriage return are escaped; every other byte is copied unchanged.
void jsText(std::string& out, std::string_view text);

// "[a, b, c]", each element written by `element`; an empty list is "[]".
template <class T, class Element>
void renderList(std::string& out, List<T> items, Element element) {
    out.push_back('[');
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out.append(", ");
        element(out, items[i]);
    }
    out.push_back(']');
}

// The two header lines that set the title and create the question array, each with its line
// feed.
void renderHeader(std::string& out, std::string_view title);

// Appends the statement line for a question, without its line feed. A record whose kind is not
// "s", "m" or "t" has no line: nothing is appended and the result is false.
bool renderQuestion(std::string& out, const quizSpm& q);
