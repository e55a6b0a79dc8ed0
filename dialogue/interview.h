// The interview: from the opening banner to the farewell.
#pragma once

#include <string>
#include <string_view>

// How a run ended: the exit status and, when it failed, the text of its last error line.
struct RunEnd {
    int status = 0;
    std::string error;
};

// Shows the author an error line with this text, at once.
using ShowError = void (*)(std::string_view text);

// Holds the whole interview on the console, fills qStore and quizTitle, and saves the quiz files
// when the author is done. The author's files are not touched unless the author finishes the
// dialogue. Every failure is shown through `showError` when it happens.
RunEnd runInterview(ShowError showError);
