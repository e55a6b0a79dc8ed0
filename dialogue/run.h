// How a run begins and how it ends: what the interview, the offers and the editor are given, and
// what they give back to main.
#pragma once

#include <optional>
#include <string>

#include "console/clock.h"
#include "console/streams.h"

// How a run ended. Why it failed, if it did, has been shown already (ShowError).
struct RunEnd {
    int status = 0;
    bool declined = false;  // the author said no at the first question
};

// How the run began: who reads and who types, and when a person began; the file whose answers
// come first, if one was named on the command line (the run is now in its folder).
struct RunStart {
    Console console;         // which standard streams are a console
    LocalTime time{};        // read where a person types, for the answer log's name
    std::string answerFile;  // the file's name in that folder; empty where there is none
    // What the reader takes from it: the file's bytes, or for a quiz file the answers that make
    // the quiz (quiz_file/quiz_answers.h).
    std::string answerBytes;
    // When the answer file is the folder's config.js: its bytes as they were read, for the
    // save to tell whether it has changed since.
    std::optional<std::string> configRead;
    bool hasAnswerFile() const { return !answerFile.empty(); }
};

// Whether the answers of `start` are an unfinished log that a run cut off in the middle of a
// write: it goes on without the part of a line that it ends in. In any other answer file the last
// line is an answer, with or without its line end.
bool dropsCutLine(const RunStart& start);
