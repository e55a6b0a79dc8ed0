/*
 * Gathers in one AnswerSource what the name and the content of an answer file tell.
 * answerFileNamed comes first, because both take functions go by the unfinishedLog flag it sets; a
 * quiz file that must be replayed ends up in takeAnswerBytes like any other.
 */
#include "dialogue/answer_source.h"

#include <utility>

#include "console/answer_log.h"
#include "files/files.h"
#include "quiz_file/quiz_answers.h"
#include "text/answer_lines.h"

AnswerSource answerFileNamed(std::string answerFile) {
    AnswerSource source;
    source.unfinishedLog = isUnfinishedLogName(answerFile, files::namesIgnoreCase);
    source.savedLog = isSavedLogName(answerFile);
    source.folderConfig = answerFile == "config.js";
    // Moved last, since the checks above read the name.
    source.answerFile = std::move(answerFile);
    return source;
}

void takeAnswerBytes(AnswerSource& source, std::string answerBytes) {
    source.answerBytes = std::move(answerBytes);
    if (!source.unfinishedLog) return;
    source.cutLastLine = endsInsideLine(source.answerBytes);
}

void takeQuizFile(AnswerSource& source, Quiz& quiz, bool person) {
    // A resumed log is counted by its lines, which a quiz read has none of.
    if (person && !quiz.qStore.empty() && !source.unfinishedLog) {
        source.quizRead = true;
        return;
    }
    // The answers are built before resetQuiz empties their source.
    takeAnswerBytes(source, quizAnswers(quiz.quizTitle, quiz.qStore));
    resetQuiz(quiz);
}
