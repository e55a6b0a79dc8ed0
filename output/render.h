// The text of config.js: the header with the title, and one statement line per question.
#pragma once

#include <string>
#include <string_view>

#include "model/quiz.h"

// Appends a JavaScript string literal for the bytes: a backslash, a double quote, a line feed and
// a carriage return are escaped; every other byte is copied unchanged.
void jsText(std::string& out, std::string_view text);

// Appends the two header lines that set the title and create the question array, each with its
// line feed.
void renderHeader(std::string& out, std::string_view title);

// Appends the statement line for a question, without its line feed. A record of an unknown kind
// (kindOf) has no line: nothing is appended and false is returned.
bool renderQuestion(std::string& out, const quizSpm& q);
