// The interview: from the opening banner to the farewell.
#pragma once

#include "dialogue/run.h"
#include "dialogue/saving.h"
#include "model/quiz.h"

// Holds the whole interview on the console, fills `quiz` (empty, or holding a quiz file's quiz that
// the editor opens as it stands: AnswerSource::quizRead; the editor changes in place the quiz that
// the answer file makes), and saves the quiz files when the author is done. The author's files are
// not touched unless the author finishes the dialogue. Every failure is shown through `showError`
// when it happens. A person typing at a console has the answers logged as they are read
// (console/answer_log.h).
RunEnd runInterview(ShowError showError, RunStart start, Quiz& quiz);
