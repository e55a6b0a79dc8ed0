#include "dialogue/svar_beside.h"

#include <utility>

#include "console/answer_log.h"
#include "dialogue/overview.h"
#include "dialogue/questions.h"
#include "files/files.h"
#include "quiz_file/quiz_answers.h"
#include "quiz_file/read_quiz.h"
#include "text/input_form.h"
#include "text/windows1252.h"

namespace {

// As a person's file is read (readAtConsole), without the line that says so.
void readAsAtConsole(std::string& bytes) {
    if (!isUtf16(inputForm(bytes, true))) readAnsiBytes(bytes);
}

}  // namespace

std::string comparedAnswers(const Quiz& quiz) {
    std::vector<quizSpm> known;
    for (const quizSpm& q : quiz.qStore) {
        if (kindOf(q.qType) != Kind::unknown) known.push_back(q);
    }
    return quizAnswers(quiz.quizTitle, known);
}

std::optional<std::string> configAnswers(const std::optional<std::string>& config) {
    if (!config) return std::nullopt;
    std::string bytes = *config;
    readAsAtConsole(bytes);
    // Its texts go to the quiz's memory, which stays as it is until the run ends.
    Quiz quiz;
    if (!readQuiz(textOfFile(bytes), quiz).error.empty()) return std::nullopt;
    return comparedAnswers(quiz);
}

std::optional<OtherQuiz> otherQuizInSvar(const std::optional<std::string>& config) {
    OtherQuiz other;
    if (!files::isFile(savedLogName) || files::readWhole(savedLogName, other.bytes) != 0) {
        return std::nullopt;
    }
    std::string read = other.bytes;
    readAsAtConsole(read);
    // Replayed as the dialogue reads it; its texts stay in the quiz's memory until the run ends.
    Quiz quiz;
    LineReader in;
    in.fromAnswerFile = true;
    in.answerBytes = read;
    bool whole = replayUnseen(in, quiz) == Replayed::whole;
    if (!whole || comparedAnswers(quiz) == config) return std::nullopt;
    other.title = quiz.quizTitle;
    for (const quizSpm& q : quiz.qStore) {
        if (kindOf(q.qType) != Kind::unknown) ++other.questions;
    }
    return other;
}

std::string namedQuiz(const OtherQuiz& quiz) {
    return namedQuiz(quiz.title, quiz.questions, CountShown::inBrackets);
}
