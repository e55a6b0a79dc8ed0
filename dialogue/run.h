// How a run begins and how it ends: what the interview, the offers and the editor are given, and
// what they give back to main.
#pragma once

#include "console/clock.h"
#include "console/streams.h"
#include "dialogue/answer_source.h"

// How a run ended. Why it failed, if it did, has been shown already (ShowError).
struct RunEnd {
    int status = 0;
    bool declined = false;  // the author said no at the first question
};

// How the run began: who reads and who types, and when a person began; the file whose answers
// come first, if one was named on the command line or taken at an offer (the run is now in its
// folder).
struct RunStart {
    Console console;    // which standard streams are a console
    LocalTime began{};  // read where a person types, for the answer log's name
    AnswerSource source;
    bool hasAnswerFile() const { return !source.answerFile.empty(); }
};
