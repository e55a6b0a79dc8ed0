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

std::string comparedAnswers(Text title, const std::vector<quizSpm>& questions) {
    std::vector<quizSpm> known;
    for (const quizSpm& q : questions) {
        if (kindOf(q.qType) != Kind::unknown) known.push_back(q);
    }
    return quizAnswers(title, known);
}

std::optional<std::string> configAnswers() {
    std::string bytes;
    if (files::readWhole("config.js", bytes) != 0) return std::nullopt;
    readAsAtConsole(bytes);
    // Its texts go to the quiz's memory, which stays as it is until the run ends.
    QuizRead quiz = readQuiz(textOfFile(bytes));
    if (!quiz.error.empty()) return std::nullopt;
    return comparedAnswers(quiz.title, quiz.questions);
}

std::optional<OtherQuiz> otherQuizInSvar(const std::optional<std::string>& config) {
    OtherQuiz other;
    if (!files::isFile(savedLogName) || files::readWhole(savedLogName, other.bytes) != 0) {
        return std::nullopt;
    }
    std::string read = other.bytes;
    readAsAtConsole(read);
    // Replayed as the dialogue reads it, into a store of its own: the quiz in memory may be the
    // one being saved.
    Text title = quizTitle;
    RecordStore store = std::move(qStore);
    qStore = RecordStore{};
    LineReader in;
    in.fromFile = true;
    in.fileBytes = read;
    bool whole = replayUnseen(in) == Replayed::whole;
    std::vector<quizSpm> questions;
    for (const quizSpm& q : qStore)
        questions.push_back(q);
    std::string answers = comparedAnswers(quizTitle, questions);
    other.title = quizTitle;
    quizTitle = title;
    qStore = std::move(store);
    if (!whole || answers == config) return std::nullopt;
    for (const quizSpm& q : questions) {
        if (kindOf(q.qType) != Kind::unknown) ++other.questions;
    }
    return other;
}

std::string namedQuiz(const OtherQuiz& quiz) {
    return namedQuiz(quiz.title, quiz.questions, CountShown::inBrackets);
}
