#include "quiz_file/quiz_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output.h"
#include "console/streams_memory.h"
#include "dialogue/interview.h"
#include "files/files_memory.h"
#include "quiz_file/read_quiz.h"
#include "quiz_file/render.h"

namespace {

// The answers of a quiz, as one string with "|" for each line end, for a readable expectation.
std::string lines(const std::string& answers) {
    std::string shown;
    for (size_t i = 0; i < answers.size(); ++i) {
        if (answers.compare(i, 2, "\r\n") == 0) {
            shown += '|';
            ++i;
        } else if (answers[i] == '\n') {
            shown += "<LF>|";
        } else {
            shown += answers[i];
        }
    }
    return shown;
}

const std::string quizFile =
    "let myTitle = \"Geografi\";\n"
    "let theQuestions = [];\n"
    R"(theQuestions.push(new Question("Hovedstaden i Norge?", ["Bergen", "Oslo", "Trondheim"], "single", [false, true, false], [0, 5, 0], "Riktig!", "Feil.", "", 3));)"
    "\n"
    R"(theQuestions.push(new Question("Hvilke er primtall?", ["2", "4", "7"], "multiple", [true, false, true], [2, -1, 2], "", "", "tall.png", 3, [0, 2, 4], ["Svakt", "Bra", "Perfekt"]));)"
    "\n"
    R"(theQuestions.push(new Question("Sverige?", [], "text", ["Stockholm", ""], [5], "Ja!", "Nei.\r", ""));)"
    "\n";

// Each kind gives the lines that its steps read, and only those: no points for a wrong
// alternative of a single-choice question, no first threshold, a comment ending in CR kept.
TEST(QuizAnswers, TheLinesOfEachKind) {
    Quiz quiz;
    ASSERT_EQ(readQuiz(quizFile, quiz).error, "");
    EXPECT_EQ(lines(quizAnswers(quiz.quizTitle, quiz.qStore)),
              "j|Geografi|"
              "s|Hovedstaden i Norge?|Bergen|Oslo|Trondheim|.|f|r|f|5|Riktig!|Feil.||3|j|"
              "m|Hvilke er primtall?|2|4|7|.|r|f|r|2|-1|2|2|4|.|Svakt|Bra|Perfekt|tall.png|3|j|"
              "t|Sverige?|Stockholm||.|5|Ja!|Nei.\r||n|");

    // Without a question the dialogue still asks for one: one of an unknown kind.
    std::vector<quizSpm> none;
    EXPECT_EQ(lines(quizAnswers(keepText("T"), none)), "j|T||n|");
    std::vector<quizSpm> unknown{{.qType = keepText("x\r")}};
    EXPECT_EQ(lines(quizAnswers(keepText("T"), unknown)), "j|T|x\r|n|");
}

// The answers before one more question, that question's answers and an "n" are the answers of
// the quiz with that question at its end, with questions before it and without.
TEST(QuizAnswers, GoingOnBeforeOneMoreQuestion) {
    Quiz quiz;
    ASSERT_EQ(readQuiz(quizFile, quiz).error, "");
    RecordStore& all = quiz.qStore;
    quizSpm last = all[all.size() - 1];
    RecordStore before;
    for (size_t i = 0; i + 1 < all.size(); ++i)
        before.push_back(all[i]);
    std::string added;
    appendQuestionAnswers(added, last);
    EXPECT_EQ(answersGoingOn(quiz.quizTitle, before) + added + "n\r\n",
              quizAnswers(quiz.quizTitle, all));
    EXPECT_EQ(lines(answersGoingOn(keepText("T"), {})), "j|T|");
    EXPECT_EQ(answersGoingOn(keepText("T"), {}) + added + "n\r\n",
              quizAnswers(keepText("T"), std::vector<quizSpm>{last}));
}

// The answers, given to the dialogue, make the same config.js again, and the picture list of
// its questions.
TEST(QuizAnswers, ReplayToTheSameFiles) {
    const std::string longTitle(longestAnswerLine, 't');
    std::string header;
    renderHeader(header, longTitle);
    for (const std::string& file :
         {quizFile, header, header + quizFile.substr(quizFile.find('\n', 30) + 1)}) {
        Quiz quiz;
        ASSERT_EQ(readQuiz(file, quiz).error, "");
        std::string answers = quizAnswers(quiz.quizTitle, quiz.qStore);
        std::string pictures;
        for (const quizSpm& q : quiz.qStore)
            pictures.append(q.pic).push_back('\n');
        if (quiz.qStore.empty()) pictures.assign(1, '\n');
        resetQuiz(quiz);  // the quiz read is gone from here on
        memoryFiles().clear();
        useMemoryInput(answers + "\n", 7);
        RunEnd end = runInterview([](std::string_view) {}, {}, quiz);
        flushOutput();
        EXPECT_EQ(end.status, 0);
        EXPECT_EQ(memoryFiles()["config.js"], file);
        EXPECT_EQ(memoryFiles()["bildeliste.txt"], pictures);
    }
    memoryOutput().clear();
    Quiz none;
    resetQuiz(none);
}

}  // namespace
