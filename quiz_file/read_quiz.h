// Reading config.js back: the title and the question records that its lines were rendered from.
//
// A quiz file is read strictly in the form that render.h writes (two header lines, then one
// statement line per question), so that what is accepted is a quiz that the dialogue could have
// made, and its answers (quiz_file/quiz_answers.h) make it again byte for byte. A line may end in
// CR LF as well as LF, as an editor may have saved it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/quiz.h"

// Whether `text` (the file's text, a byte-order mark or UTF-16 already read as UTF-8) is a quiz
// file rather than a file of answers: its first line starts as the title line of config.js does.
bool isQuizFile(std::string_view text);

// How a quiz file read: whether it is a quiz that the dialogue could have made.
struct QuizRead {
    // When the file is not a quiz that the dialogue could have made: the line (from 1) where that
    // shows, and what is wrong there in a few Norwegian words; 0 and empty when it is one.
    size_t errorLine = 0;
    std::string error;
    // The same for the author who mends the file by hand: what is wrong there, and how it is
    // written right, as whole sentences ("Linjen mangler slutten sin, «));».").
    std::string plain;
};

// Reads a whole quiz file into `quiz`, which is empty before: its title, and its questions, of
// the kinds "s", "m" and "t" only, as config.js holds. Texts and lists are kept in the quiz's
// memory (keepText). Where the file is no quiz, `quiz` holds what was read before the line that
// shows it.
QuizRead readQuiz(std::string_view text, Quiz& quiz);
