// The interview: from the opening banner to the farewell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/lines.h"
#include "console/streams.h"
#include "dialogue/answer_source.h"
#include "dialogue/saving.h"
#include "model/quiz.h"

// How a run ended. Why it failed, if it did, has been shown already (ShowError).
struct RunEnd {
    int status = 0;
    bool declined = false;  // the author said no at the first question
};

// How the run began: who reads and who types, and when a person began; the file whose answers
// come first, if one was named on the command line or taken at an offer (the run is now in its
// folder).
struct RunStart {
    Console console;     // which standard streams are a console
    LocalTime began{};   // read where a person types, for the answer log's name
    AnswerSource source;
    bool hasAnswerFile() const { return !source.answerFile.empty(); }
};

// Holds the whole interview on the console, fills `quiz` (empty before; or the editor changes the
// quiz that the answer file makes), and saves the quiz files
// when the author is done. The author's files are not touched unless the author finishes the
// dialogue. Every failure is shown through `showError` when it happens. A person typing at a
// console has the answers logged as they are read (console/answer_log.h).
RunEnd runInterview(ShowError showError, const RunStart& given, Quiz& quiz);

// Shows what in `file` did not fit where it was read (the notes of LineReader), and how many
// lines came after the quiz's last "n".
void showNotes(const std::vector<std::string>& notes, size_t linesLeft, std::string_view file);

// Reads a whole quiz from `in`, as the dialogue would (its prompts included), into `quiz` (empty
// before), and saves nothing. Returns whether the answers made one: the consent, and every
// question up to the last "n". Throws std::bad_alloc when the quiz does not fit in memory.
bool readQuizFrom(LineReader& in, Quiz& quiz);

enum class Replayed { whole, notWhole, outOfMemory };

// readQuizFrom with the dialogue unseen: a file looked at for its quiz (to open it, to offer it,
// to print its answers) shows nothing of the questions that it answers.
Replayed replayUnseen(LineReader& in, Quiz& quiz);
