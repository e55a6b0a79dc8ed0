// What the quiz editor shows and reads: the overview of a quiz, one question in full, and the
// commands typed at its menu. Pure functions: each gives its text, and the editor shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/quiz_check.h"
#include "model/quiz.h"

// The title and one line per question (number, kind, question text, how many alternatives, the
// picture), each line shortened to fit `width` columns. A question that `snags` name has a "!"
// after its number, and a line under the list says what the mark means.
std::string overviewText(Text title, const std::vector<quizSpm>& questions, size_t width,
                         std::span<const Snag> snags = {});

// The answer lines that make question `number`, as svar.txt holds them.
std::string answerLinesText(const quizSpm& q, size_t number);

// The name of the question's kind: "enkeltvalg", "flervalg", "tekstsvar", or "ukjent".
std::string_view kindName(const quizSpm& q);

// The commands of the menu, as a short list.
constexpr std::string_view menuCommands =
    "vis N, endre N, ny, ny N, slett N, flytt N M, tittel, lagre, avslutt";

struct MenuCommand {
    enum Kind {
        show,
        showAnswers,  // vis N svar: the answer lines that make it
        change,
        add,
        remove,
        move,
        title,
        save,
        quit,
        unknown
    } kind = unknown;
    size_t first = 0;   // the question it names, from 1; 0 for none (ny at the end)
    size_t second = 0;  // flytt: the place to move to
};

// Reads a command as typed: a word and the numbers it takes, separated by blanks; a number out
// of range for `count` questions makes it unknown.
MenuCommand readMenuCommand(std::string_view line, size_t count);

// `text` cut to at most `columns` characters (UTF-8 sequences counted as one), with "…" at the
// end when it was cut; control characters are shown as blanks.
std::string shortened(std::string_view text, size_t columns);
