// The text of both quiz files: config.js (the header with the title, one statement line per
// question) and the picture list bildeliste.txt (one line per question).
#pragma once

#include <cstddef>
#include <cstdint>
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

// The two files that a save writes.
enum class QuizFile { config, pictures };

// Appends what stands in `file` before the first question's line: config.js's header, with the
// quiz's title.
void renderStart(std::string& out, QuizFile file, Text title);

// Appends the line of `q` in `file`, with its line feed. config.js has none for a question of an
// unknown kind; the picture list has one for every question, its picture's file name as typed,
// so that line n always belongs to question n.
void renderLine(std::string& out, QuizFile file, const quizSpm& q);
