// The dialogue's questions, from the opening banner to the author's last "n": asked of the
// author, or read from a file unseen for the quiz that its answers make.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/lines.h"
#include "model/quiz.h"

// The banner, the warning and the consent. Returns whether the answer, kept in `answer`, is a
// plain "j": anything else, the end of the input included, leaves everything as it was.
bool askToBegin(LineReader& in, std::string_view& answer);

// From the title to the author's last "n", into `quiz` (empty before). Returns whether the quiz
// is complete; where it is not, the input has ended (whyEnded says how). Throws std::bad_alloc
// when the quiz does not fit in memory.
bool askTitleAndQuestions(LineReader& in, Quiz& quiz);

// The error text of a dialogue that the end of the input cut off: nothing is saved.
std::string_view whyEnded(const LineReader& in);

// Reads a whole quiz from `in`, as the dialogue would (its prompts included), into `quiz` (empty
// before), and saves nothing. Returns whether the answers made one: the consent, and every
// question up to the last "n". Throws std::bad_alloc when the quiz does not fit in memory.
bool readQuizFrom(LineReader& in, Quiz& quiz);

enum class Replayed { whole, notWhole, outOfMemory };

// readQuizFrom with the dialogue unseen: a file looked at for its quiz (to open it, to offer it,
// to print its answers) shows nothing of the questions that it answers.
Replayed replayUnseen(LineReader& in, Quiz& quiz);

// Shows what in `file` did not fit where it was read (the notes of LineReader), and how many
// lines came after the quiz's last "n".
void showNotes(const std::vector<std::string>& notes, size_t linesAfterQuiz, std::string_view file);
