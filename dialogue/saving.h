// Saving the quiz in memory from the dialogue: the second try that a
// person at the console is offered, svar.txt beside the saved quiz, and the farewell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/answer_log.h"
#include "console/lines.h"
#include "model/quiz.h"
#include "quiz_file/save.h"

// Shows the author an error line with this text, at once.
using ShowError = void (*)(std::string_view text);

enum class SaveEnd {
    saved,
    declined,  // the author answered n at "Prøv igjen?": the quiz is still in memory
    failed,    // not saved, and the run ends: the input ended, or Ctrl+C broke the save off
};

// What a person's save of a quiz opened from a file compares config.js with before it replaces
// it, inside the folder's save turn at every attempt (lagre and each second try): another run,
// or the author in another program, may have saved a quiz there since. (A quiz typed anew
// replaces whatever config.js stands there, as the banner warns.)
struct ConfigSeen {
    // False while nothing is known: config.js was held by another program when the quiz was
    // opened. It is then taken as it stands at the first save.
    bool known = false;
    // The bytes that the quiz was read from, that the author agreed to replace, or that this run
    // left there after a save that stopped part-way; absent where there was no config.js (or
    // none that could be read).
    std::optional<std::string> bytes;
};

// Reads config.js as it stands now into `seen`; nothing is known while another program holds it.
void lookAtConfig(ConfigSeen& seen);

// Saves both quiz files of `quiz` and, when `answersTo` is a person's log, svar.txt with the
// answers of the saved quiz (the log goes), all in one turn of the folder's saves; every failure is
// shown. A person at the console may clear the cause (close the file in the other program, make
// room on the disk) and try again, for the quiz is still in memory; with `seen`, a config.js that
// is not what it was is named first, and the author chooses whether to replace it (n: `declined`).
// Answers from a file are a script's, which goes by the status.
SaveEnd saveQuiz(LineReader& in, const Quiz& quiz, ShowError showError, AnswerLog* answersTo,
                 ConfigSeen* seen = nullptr);

// At a console, offers the quiz's page in the browser (offerPage) and says where the files went;
// then goodbye, and waits for Enter (waitForEnter): whatever comes, or nothing, ends the run.
void sayFarewell(LineReader& in);

// The error line of a save that failed: "<operation> <file>: <reason>", and the words that say
// that the pair is split; or that Ctrl+C broke the save off.
std::string saveFailureText(const files::Failure& failure);

// The last line of a run that waits for Enter before it ends.
constexpr std::string_view pressEnter = "Trykk ENTER for å avslutte\n";

// Shows `before` and pressEnter and waits for a line: read from `in` at the farewell, in every
// run (a redirected one takes its next line, or the end); with no reader, only in a console
// window of the program's own (waitInOwnWindow), so that what the run printed last can be read
// before the window closes.
void waitForEnter(LineReader* in, std::string_view before = {});
