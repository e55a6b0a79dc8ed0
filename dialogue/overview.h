// What the quiz editor shows and reads: the overview of a quiz, one question in full, and the
// commands typed at its menu. Pure functions: each gives its text, and the editor shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/quiz_check.h"
#include "model/quiz.h"

// What the last command did to the questions' numbers (ny, slett, flytt), so that the overview
// after it can show where the change is and which numbers moved.
struct Renumbered {
    enum Kind { none, added, removed, moved } kind = none;
    size_t at = 0;       // added, moved: the question's number now; removed: the number it had
    size_t from = 0;     // moved: the number it had
    std::string text{};  // removed: its question text
};

// The title and one line per question (number, kind, question text, how many alternatives, the
// picture), each line shortened to fit `width` columns. After a renumbering, the question at the
// place of the change has a ">" before its number, and lines under the list say what changed. A
// question that `snags` name has a "!" after its number, and a line under the list says what the
// mark means.
std::string overviewText(Text title, const RecordStore& questions, size_t width,
                         const Renumbered& renumbered = {}, std::span<const Snag> snags = {});

// The answer lines that make question `number`, as svar.txt holds them.
std::string answerLinesText(const quizSpm& q, size_t number);

// The name of the question's kind: "enkeltvalg", "flervalg", "tekstsvar", or "ukjent".
std::string_view kindName(const quizSpm& q);

// The commands of the menu, as a short list that fits an 80-column window after "Kommandoer: ";
// ? (or hjelp) shows menuHelp, which has them all.
constexpr std::string_view menuCommands =
    "vis N, endre N, ny, slett N, flytt N M, tittel, lagre, avslutt, ?";

// Each command of the menu with an example and what it does.
extern const std::string_view menuHelp;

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
        help,        // hjelp or ?
        noQuestion,  // a command whose number names no question: `missing`
        unknown
    } kind = unknown;
    size_t first = 0;       // the question it names, from 1; 0 for none (ny at the end)
    size_t second = 0;      // flytt: the place to move to
    std::string missing{};  // noQuestion: the number as typed, without leading zeros
};

// Reads a command as typed: a word and the numbers it takes, separated by blanks. A number out
// of range for `count` questions makes it noQuestion; ny takes count + 1 too (the end).
MenuCommand readMenuCommand(std::string_view line, size_t count);

// What the menu says to a command of kind noQuestion in a quiz of `count` questions.
std::string noQuestionText(const MenuCommand& command, size_t count);

// How a quiz is named to the author: its title in «», cut to `columns` characters (shortened),
// and how many questions it has: "«Fugler», 12 spørsmål", or inside a sentence
// "«Fugler» (12 spørsmål)".
enum class CountShown { afterComma, inBrackets };
std::string namedQuiz(Text title, size_t questions, CountShown count, size_t columns = 40);

// `text` cut to at most `columns` characters (UTF-8 sequences counted as one), with "…" at the
// end when it was cut; control characters are shown as blanks.
std::string shortened(std::string_view text, size_t columns);
