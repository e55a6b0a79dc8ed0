// Seeing the quiz before class, for a person at a console: what a student would trip on, shown
// where the author decides (the editor's overview and `vis N`, before a save), and the quiz's
// page offered in the browser once the quiz is saved. Scripts and redirected runs see none of it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/lines.h"
#include "dialogue/quiz_check.h"
#include "model/quiz.h"

// The snags of `questions` (checkQuiz) against the files of the current folder, the quiz's.
std::vector<Snag> snagsHere(const RecordStore& questions);

// Shows the snags of `quiz`, which the save writes, one line each under a heading, and that it
// is saved all the same; nothing for a quiz without any. Changes nothing: the save goes on as
// always.
void showSnagsBeforeSave(const Quiz& quiz);

// What `vis N` adds for question `index` (from 0): its snags' reasons under a heading; empty for
// a question without any.
std::string snagsOfQuestion(std::span<const Snag> snags, size_t index);

// A page of the folder that the browser may show the quiz in: its name ends in .html or .htm,
// whatever the case of the letters.
bool isPageName(std::string_view name);

// A page of the folder, and whether its text names config.js (the quiz page loads it).
struct PageFile {
    std::string name;
    bool namesConfig = false;
};

// The quiz's page among the folder's pages: the first by name of those whose text names
// config.js, else the first by name; empty where there is none.
std::string choosePage(std::span<const PageFile> pages);

// After a save: names the quiz's page in the current folder and offers to open it in the
// browser, or says that the page belongs in this folder when there is none. Only a file of
// that folder is opened. When it cannot be, says how to open it by hand.
void offerPage(LineReader& in);
