// The answer file of a run: what it was given to read its first answers from (a file named on
// the command line, or one taken at an offer), worked out once where it is taken and carried
// from there. No later step looks at its name or its bytes to tell what it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "model/quiz.h"

struct AnswerSource {
    std::string answerFile;  // its name in its folder, the current one; empty where there is none
    // What the reader takes from it: the file's bytes (a person's read as at a console), or for a
    // quiz file the answers that make the quiz (quiz_file/quiz_answers.h).
    std::string answerBytes;
    bool unfinishedLog = false;  // an unfinished log by its name (isUnfinishedLogName)
    bool savedLog = false;       // svar.txt (isSavedLogName): a save replaces its own file
    bool folderConfig = false;   // the folder's config.js
    // An unfinished log whose last line has no line end: a run cut off in the middle of a write
    // left it, and it is no answer: a reader drops it where the run says so
    // (LineReader::dropCutLine).
    bool cutLastLine = false;
    // The folder's config.js as it was read at a console when the answer file was taken (it, or
    // beside it at an offer), for the save to tell whether it has changed since; absent where it
    // was not read then.
    std::optional<std::string> configRead;
    // A quiz file read for a person at a console: its quiz is the run's already, which the editor
    // opens as it stands; there are no answers to replay (answerBytes is empty). A quiz file of
    // no questions is given as its answers, which make one question of an unknown kind.
    bool quizRead = false;
};

// What the name tells of the answer file `answerFile` (a name in the current folder).
AnswerSource answerFileNamed(std::string answerFile);

// Gives `source` the bytes that the reader takes, and what they tell.
void takeAnswerBytes(AnswerSource& source, std::string answerBytes);

// Gives `source` a quiz file's quiz, read into `quiz` (the run's): for a person at a console
// (`person`) kept as the run's quiz where the editor can open it as it stands (quizRead); else
// turned into its answers, and `quiz` emptied again for the dialogue to fill.
void takeQuizFile(AnswerSource& source, Quiz& quiz, bool person);
