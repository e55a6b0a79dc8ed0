// Changing a whole quiz by its questions, at a console: the overview, and the menu that shows,
// changes, adds, deletes and moves questions, sets the title, saves and leaves.
//
// A quiz opens here from a file that makes a whole quiz (a config.js, or answers that reach the
// quiz's last "n") when a person types at a console; scripts and redirected runs never see it.
#pragma once

#include <optional>
#include <string>

#include "console/answer_log.h"
#include "console/lines.h"
#include "dialogue/run.h"
#include "dialogue/saving.h"
#include "model/quiz.h"

// The quiz being changed, in place, and what the editor knows of it.
struct EditedQuiz {
    Quiz& quiz;
    bool changed = false;  // since it was opened or saved
    size_t changes = 0;    // how many were made, each one logged
    // Another file holds the quiz as it was opened (config.js, svar.txt): a log of changes that
    // the author leaves unsaved may go. A quiz resumed from an unfinished log is found nowhere
    // else, and its log stays.
    bool foundElsewhere = false;
    // config.js as the quiz was opened beside it (or from it: the bytes that it was read from),
    // so that a save can tell that another program, or another run, has changed it since.
    ConfigSeen config{};
    // The file that it was opened from, in its folder, and how many lines that file held after
    // the quiz's last "n": no question reads them, and the answers saved leave them out.
    std::string openedFrom{};
    size_t linesAfterQuiz = 0;
};

// Replays the answers in `start` unseen into `quiz` (or takes the quiz of a quiz file that it
// holds already: AnswerSource::quizRead). If they make a whole quiz, shows what in them did not
// fit where it was read and opens the quiz in the editor, and returns how the run ended.
// Otherwise returns nothing, with `quiz` empty again: the dialogue goes on as it would. The menu
// reads from `in`, the run's reader; the editor changes `quiz` in place, and the save writes it.
// The config.js read with the answer file goes from `start` to the editor's save.
std::optional<RunEnd> openWholeQuiz(LineReader& in, RunStart& start, ShowError showError,
                                    Quiz& quiz);

// The menu, until the quiz is saved or the author leaves; `in` reads the console.
RunEnd editQuiz(LineReader& in, AnswerLog& log, EditedQuiz& edit, ShowError showError);
