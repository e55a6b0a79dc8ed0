// The answers of a quiz: the lines that the dialogue turns into exactly this title and these
// records, from the "j" that begins it to the "n" that ends it.
//
// They are what svar.txt holds once a quiz is saved, and what `quizkonfig --svar` prints: a
// teacher's clean copy of the quiz, to keep, to edit or to give back to the program. Every line
// ends in CR LF, for Notepad, and the reader drops the CR again; a text that itself ends in CR
// keeps it that way. A line of the longest length the reader takes has room for a line feed
// alone, and gets that. UTF-8 (the bytes as stored), no byte-order mark.
#pragma once

#include <string>
#include <vector>

#include "model/quiz.h"
#include "text/answer_lines.h"

// Appends the lines of one question, from its kind answer to its last step: a record of an
// unknown kind is its kind answer alone, as the dialogue asks nothing more for it.
void appendQuestionAnswers(std::string& out, const quizSpm& q);

// The answers of the whole quiz. The dialogue always asks for one question, so a quiz without any
// (a config.js whose questions were all of an unknown kind) gets one of an unknown kind, with an
// empty kind answer: it writes the same config.js.
template <class Questions>
std::string quizAnswers(Text title, const Questions& questions) {
    std::string out;
    appendAnswerLine(out, "j");
    appendAnswerLine(out, title);
    bool first = true;
    for (const quizSpm& q : questions) {
        if (!first) appendAnswerLine(out, "j");
        first = false;
        appendQuestionAnswers(out, q);
    }
    if (first) appendQuestionAnswers(out, quizSpm{});
    appendAnswerLine(out, "n");
    return out;
}

// The answers of the quiz up to the "j" that asks for one question more at its end: the start of
// an answer log whose last question is still being typed (none when there are no questions).
// Followed by that question's answers and an "n", they are quizAnswers of the quiz with it.
std::string answersGoingOn(Text title, const RecordStore& questions);
