// The interview: from the opening banner to the farewell.
#pragma once

#include <string>

// How a run ended: the exit status and, when it failed, the text of the error line.
struct RunEnd {
    int status = 0;
    std::string error;
};

// Holds the whole interview on the console, fills qStore and quizTitle, and saves the quiz files
// when the author is done. The author's files are not touched unless the author finishes the
// dialogue.
RunEnd runInterview();
