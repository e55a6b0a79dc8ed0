// The save's promise, both quiz files or neither, checked call by call against the file layer in
// memory: each file call of a save fails in turn, and the folder must then hold both old files
// (or, when the old config.js could not be put back either, the new config.js with the old
// picture list, and the failure must say so).

#include "quiz_file/save.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/files_memory.h"
#include "model/quiz.h"
#include "quiz_file/render.h"

namespace {

const std::string oldConfig = "let myTitle = \"Forrige quiz\";\nlet theQuestions = [];\n";
const std::string oldPictures = "forrige.png\n";

// What the folder holds after the save.
enum class Left { bothOld, bothNew, split };

struct Case {
    size_t failingCall;  // 0: none fails
    const char* call;    // the file call that fails, for the message
    bool putBackFails;
    const char* operation;  // what the failure says; empty when the save succeeds
    const char* file;
    Left left;
};

// The calls of a save of a small quiz, in order: beginReplace, writeReplace and flushReplace of
// config.js, the same for bildeliste.txt, then the rename of each in commitReplaces.
const Case cases[] = {
    {0, "none", false, "", "", Left::bothNew},
    {1, "begin config.js", false, "open", "config.js", Left::bothOld},
    {2, "write config.js", false, "write", "config.js", Left::bothOld},
    {3, "flush config.js", false, "write", "config.js", Left::bothOld},
    {4, "begin bildeliste.txt", false, "open", "bildeliste.txt", Left::bothOld},
    {5, "write bildeliste.txt", false, "write", "bildeliste.txt", Left::bothOld},
    {6, "flush bildeliste.txt", false, "write", "bildeliste.txt", Left::bothOld},
    {7, "rename config.js", false, "write", "config.js", Left::bothOld},
    {8, "rename bildeliste.txt", false, "write", "bildeliste.txt", Left::bothOld},
    // Nothing was renamed before the first rename: there is nothing to put back.
    {7, "rename config.js, put-back failing", true, "write", "config.js", Left::bothOld},
    {8, "rename bildeliste.txt, put-back failing", true, "write", "bildeliste.txt", Left::split},
    {9, "none (past the last call)", false, "", "", Left::bothNew},
};

std::string rendered(const Quiz& quiz, QuizFile which) {
    std::string text;
    renderStart(text, which, quiz.quizTitle);
    for (const quizSpm& q : quiz.qStore)
        renderLine(text, which, q);
    return text;
}

TEST(Save, BothFilesOrNeither) {
    Quiz quiz;
    quiz.quizTitle = keepText("Hovedsteder");
    quizSpm question;
    question.qType = keepText("t");
    question.theQ = keepText("Hva er hovedstaden i Norge?");
    const Text alts[] = {keepText("Oslo")};
    const int64_t points[] = {1};
    question.alts = keepList(List<Text>(alts));
    question.points = keepList(List<int64_t>(points));
    question.pic = keepText("oslo.png");
    quiz.qStore.push_back(question);
    const std::string newConfig = rendered(quiz, QuizFile::config);
    const std::string newPictures = rendered(quiz, QuizFile::pictures);
    ASSERT_NE(newConfig, oldConfig);
    ASSERT_NE(newPictures, oldPictures);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        memoryFiles() = {{"config.js", oldConfig}, {"bildeliste.txt", oldPictures}};
        failMemoryFileCall(c.failingCall);
        failMemoryPutBack(c.putBackFails);

        std::optional<files::Failure> failure = saveToFile(quiz);

        EXPECT_EQ(memoryReplacementsOpen(), 0u) << "every temporary file is finished or removed";
        EXPECT_EQ(memoryFiles().size(), 2u) << "no other file is left in the folder";
        const std::string& config = memoryFiles()["config.js"];
        const std::string& pictures = memoryFiles()["bildeliste.txt"];
        switch (c.left) {
            case Left::bothNew:
                EXPECT_FALSE(failure.has_value());
                EXPECT_EQ(config, newConfig);
                EXPECT_EQ(pictures, newPictures);
                continue;
            case Left::bothOld:
                EXPECT_EQ(config, oldConfig);
                EXPECT_EQ(pictures, oldPictures);
                break;
            case Left::split:
                EXPECT_EQ(config, newConfig);
                EXPECT_EQ(pictures, oldPictures);
                break;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->operation, c.operation);
        EXPECT_EQ(failure->file, c.file);
        EXPECT_EQ(failure->code, memoryFileFailure);
        EXPECT_EQ(failure->split, c.left == Left::split);
    }
    failMemoryFileCall(0);
    failMemoryPutBack(false);
    memoryFiles().clear();
    resetQuiz(quiz);
}

}  // namespace
