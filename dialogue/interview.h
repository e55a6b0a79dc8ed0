// The interview: from the opening banner to the farewell.
#pragma once

#include <string>
#include <string_view>

#include "console/clock.h"

// How a run ended. Why it failed, if it did, has been shown already (ShowError).
struct RunEnd {
    int status = 0;
    bool declined = false;  // the author said no at the first question
};

// How the run began: whether a person types at a console, and then when; whether the answers
// come first from a file named on the command line, opened already (console/streams.h), in whose
// folder the run now is.
struct RunStart {
    bool atConsole = false;  // standard input is a console
    LocalTime time{};
    bool answerFile = false;
    std::string answerFileName;  // its name in that folder
};

// Shows the author an error line with this text, at once.
using ShowError = void (*)(std::string_view text);

// Holds the whole interview on the console, fills qStore and quizTitle, and saves the quiz files
// when the author is done. The author's files are not touched unless the author finishes the
// dialogue. Every failure is shown through `showError` when it happens. A person typing at a
// console has the answers kept as they are read (console/answer_log.h).
RunEnd runInterview(ShowError showError, const RunStart& start = {});
