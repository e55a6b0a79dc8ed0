// The text of config.js: the header with the title, and one statement line per question.
//
// A question's line is written straight into room that the caller has made for it: the room a
// line can need at most is cheap to work out from the record, and writing without a check per
// byte is what keeps the rendering of a long quiz quick. The functions that append to a string
// do the same on the string's end.
#pragma once

#include <string>
#include <string_view>

#include "model/quiz.h"

// The most bytes that writeJsText can write for a text of `size` bytes: every byte escaped, and
// the two quotes.
constexpr size_t jsTextRoom(size_t size) {
    return 2 * size + 2;
}

// Writes a JavaScript string literal for the bytes at `to`, which has jsTextRoom(text.size())
// bytes of room, and returns the end of what it wrote. A backslash, a double quote, a line feed
// and a carriage return are escaped; every other byte is copied unchanged.
char* writeJsText(char* to, std::string_view text);

// The same literal, appended to `out`.
void jsText(std::string& out, std::string_view text);

// The two header lines that set the title and create the question array, each with its line
// feed.
void renderHeader(std::string& out, std::string_view title);

// The most bytes that writeQuestion can write for the record.
size_t questionRoom(const quizSpm& q);

// Writes the statement line for a question, without its line feed, at `to`, which has
// questionRoom(q) bytes of room, and returns the end of what it wrote. A record whose kind is not
// "s", "m" or "t" has no line: nothing is written and `to` is returned.
char* writeQuestion(char* to, const quizSpm& q);

// The same line, appended to `out`; false, with nothing appended, for a kind without a line.
bool renderQuestion(std::string& out, const quizSpm& q);
