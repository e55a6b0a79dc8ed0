#include "dialogue/svar_beside.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/files_memory.h"
#include "quiz_file/quiz_answers.h"
#include "quiz_file/read_quiz.h"

namespace {

// A file of the folder as config.js's reader is given it: absent where there is none.
std::optional<std::string> inFolder(const std::string& name) {
    auto file = memoryFiles().find(name);
    if (file == memoryFiles().end()) return std::nullopt;
    return file->second;
}

const std::string config =
    "let myTitle = \"Geografi\";\n"
    "let theQuestions = [];\n"
    R"(theQuestions.push(new Question("Sverige?", [], "text", ["Stockholm"], [5], "Ja!", "Nei.", ""));)"
    "\n";

// The answers of config.js's quiz, and of others, as svar.txt would hold them.
std::string answersOf(const std::string& file) {
    Quiz quiz;
    EXPECT_EQ(readQuiz(file, quiz).error, "");
    return quizAnswers(quiz.quizTitle, quiz.qStore);
}

// svar.txt is another quiz than config.js's only as a quiz: one more question of an unknown
// kind, which config.js cannot hold, is the same quiz; another title or question is not; a
// svar.txt that makes no whole quiz is none.
TEST(SvarBeside, OtherAsAQuiz) {
    memoryFiles().clear();
    memoryFiles()["config.js"] = config;
    std::string same = answersOf(config);
    size_t titleEnd = config.find('"', config.find('"') + 1);
    std::string retitled =
        answersOf(config.substr(0, titleEnd) + " rettet" + config.substr(titleEnd));
    ASSERT_EQ(same.substr(same.size() - 3), "n\r\n");
    std::string withUnknown = same.substr(0, same.size() - 3) + "j\r\nx\r\nn\r\n";
    const struct {
        const char* what;
        std::string svar;
        bool other;
    } cases[] = {
        {"the same answers", same, false},
        {"one more question of an unknown kind", withUnknown, false},
        {"another title", retitled, true},
        {"the start of a quiz", same.substr(0, same.size() / 2), false},
        {"no answers at all", "", false},
    };
    std::optional<std::string> inConfig = configAnswers(inFolder("config.js"));
    ASSERT_TRUE(inConfig);
    for (const auto& c : cases) {
        memoryFiles()["svar.txt"] = c.svar;
        std::optional<OtherQuiz> other = otherQuizInSvar(inConfig);
        EXPECT_EQ(other.has_value(), c.other) << c.what;
        if (other) {
            EXPECT_EQ(namedQuiz(*other), "«Geografi rettet» (1 spørsmål)") << c.what;
        }
    }
    // Beside no config.js, a whole quiz in svar.txt is another quiz; no svar.txt is none.
    memoryFiles().erase("config.js");
    memoryFiles()["svar.txt"] = same;
    EXPECT_FALSE(configAnswers(inFolder("config.js")));
    EXPECT_TRUE(otherQuizInSvar(configAnswers(inFolder("config.js"))));
    memoryFiles().erase("svar.txt");
    EXPECT_FALSE(otherQuizInSvar(configAnswers(inFolder("config.js"))));
    memoryFiles().clear();
    Quiz none;
    resetQuiz(none);
}

}  // namespace
