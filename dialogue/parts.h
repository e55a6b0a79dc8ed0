// The parts of one question, which the editor shows numbered and changes one at a time: each part
// is asked again with the dialogue's own prompts, every prompt showing the old answer, which Enter
// keeps. A typo in one part costs that part alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/lines.h"
#include "model/quiz.h"

enum class Part {
    text,          // the question text
    alternatives,  // the alternatives (or accepted answers), with right/wrong and points
    points,        // the points of a text answer
    comments,      // the comments for a right and a wrong answer
    levels,        // the thresholds, with the comment of each score level
    picture,
    perLine,  // alternatives per line
    kind,     // asks the whole question anew, from its kind
};

// The parts that question `q` has, in the order shown, numbered from 1. A question of an unknown
// kind has its kind alone.
std::vector<Part> partsOf(const quizSpm& q);

// Question `number` with its parts numbered, each on a line that begins with its number (a list's
// items on lines of their own under it), every line cut to fit `width` columns.
std::string partsText(const quizSpm& q, size_t number, size_t width);

// How a line typed where a text had an old answer changes it: Enter keeps it, a lone "-" empties
// it (or removes an item of a list), and a line of one or more "\" before a "-" is that line less
// its first "\" ("\-" is the text "-"). Any other line is the new text as typed.
struct TextEdit {
    enum Kind { keep, empty, replace } kind = keep;
    std::string_view text;  // the new text, for replace
};
TextEdit readTextEdit(std::string_view line);

// Asks part `part` of `q` anew (not its kind, which the editor asks as a new question). Returns
// false if the input ended first, with `q` as it was.
bool askPart(LineReader& in, quizSpm& q, Part part);
