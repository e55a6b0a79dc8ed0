// svar.txt beside config.js: whether it holds another quiz than the one in config.js (the teacher
// corrected it by hand, as it is there for), so that it is never replaced unseen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/quiz.h"

// The answers that make a quiz, as quizzes are compared: a question of an unknown kind, which
// config.js leaves out, is left out here too.
std::string comparedAnswers(const Quiz& quiz);

// The comparedAnswers of the quiz in config.js, whose bytes were read as `config` (absent: no
// config.js, or none that could be read); absent where there is none that reads back as a quiz.
std::optional<std::string> configAnswers(const std::optional<std::string>& config);

// svar.txt as a quiz other than config.js's.
struct OtherQuiz {
    std::string bytes;  // as they are on the disk
    std::string title;
    size_t questions = 0;  // of the kinds s, m and t
};

// svar.txt in the current folder, when its answers make a whole quiz whose comparedAnswers are
// not `config` (those of the quiz in config.js; absent: config.js holds none). Nothing when it
// is that quiz, is missing, or makes no whole quiz.
std::optional<OtherQuiz> otherQuizInSvar(const std::optional<std::string>& config);

// "«TITTEL» (N spørsmål)", as the screen names the quiz.
std::string namedQuiz(const OtherQuiz& quiz);
