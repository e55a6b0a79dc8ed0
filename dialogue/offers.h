// Before the banner of a plain start at a console: what the folder holds that the author may go
// on with. First the unfinished logs that no other run writes (a quiz begun and not saved, or a
// quiz being changed when its window closed), then a config.js that reads back, to change.
#pragma once

#include "console/lines.h"
#include "dialogue/run.h"
#include "model/quiz.h"

enum class Offered {
    nothing,  // nothing taken: the banner and the interview follow
    taken,    // `start` now names the file to go on with, as if it had been given by name
    ended,    // the input ended at an offer
};

// `quiz`, the run's, is empty before and after, or, taken, holds the quiz of a quiz file read
// (AnswerSource::quizRead).
Offered offerToGoOn(LineReader& in, RunStart& start, Quiz& quiz);
