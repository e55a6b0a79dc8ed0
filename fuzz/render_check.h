// The checks that a rendered config.js line must pass, shared by the fuzz targets.
#pragma once

#include <string_view>

#include "model/quiz.h"

// Checks that `text` as one quoted text decodes back to exactly `bytes`.
void checkQuoted(std::string_view quoted, std::string_view bytes);

// Renders the record and checks its line: for the kinds "s", "m" and "t" one statement
// "theQuestions.push(new Question(...));" on one line, with balanced brackets outside its texts,
// whose arguments read back as the record's fields in the order of the kind; for any other kind
// no line at all.
void checkQuestionLine(const quizSpm& q);
