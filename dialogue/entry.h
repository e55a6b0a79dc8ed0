// Asking for everything that one question of a known kind needs.
#pragma once

#include "console/lines.h"
#include "model/quiz.h"

// The heading of question `number` in the dialogue and in the editor: "Spørsmål N:" and its rule.
void showQuestionHeading(size_t number);

// Runs the prompts of the question's kind (kindOf its qType) and fills the record; an unknown
// kind asks nothing. Returns false if the input ends before the question is complete.
bool askQuestion(LineReader& in, quizSpm& question);

// Tells a person who typed the picture name `pic` at the console that the folder holds no file of
// that name (yet).
void tellIfNoPicture(const LineReader& in, Text pic);
