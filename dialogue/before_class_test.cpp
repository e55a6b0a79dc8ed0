#include "dialogue/before_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/overview.h"
#include "model/quiz_test_store.h"

namespace {

// The quiz's page: the first by name of the pages that name config.js, else the first by name;
// only .html and .htm files are pages.
TEST(QuizPage, TheOneThatLoadsTheQuiz) {
    EXPECT_TRUE(isPageName("quiz.html"));
    EXPECT_TRUE(isPageName("Quiz.HTM"));
    EXPECT_FALSE(isPageName("quiz.html.txt"));
    EXPECT_FALSE(isPageName("config.js"));
    EXPECT_FALSE(isPageName(".htmx"));
    const struct {
        std::vector<PageFile> pages;
        std::string chosen;
    } cases[] = {
        {{}, ""},
        {{{"quiz.html", false}}, "quiz.html"},
        {{{"b.html", false}, {"a.htm", false}}, "a.htm"},
        {{{"a.html", false}, {"quiz.html", true}, {"c.html", true}}, "c.html"},
        {{{"om.html", false}, {"Quiz.html", true}, {"quiz.html", true}}, "Quiz.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choosePage(c.pages), c.chosen) << c.chosen;
    }
}

// The overview marks each question that has a snag and says what the mark means; vis N lists
// the question's own reasons, and nothing for a question without any.
TEST(QuizPage, MarksAndReasonsInTheMenu) {
    RecordStore quiz = storeOf({
        {.qType = keepText("t"), .theQ = keepText("Ja?"), .alts = keepList(List<Text>())},
        {.qType = keepText("t"),
         .theQ = keepText("Nei?"),
         .alts = keepList(List<Text>({Text("nei")}))},
    });
    std::vector<Snag> snags = checkQuiz(quiz, {});
    std::string overview = overviewText(keepText("T"), quiz, 80, {}, snags);
    EXPECT_NE(overview.find("\n  1! tekstsvar   Ja?"), std::string::npos) << overview;
    EXPECT_NE(overview.find("\n  2  tekstsvar   Nei?"), std::string::npos) << overview;
    EXPECT_NE(overview.find("Spørsmål merket med ! har noe elevene vil snuble i: vis N sier hva."),
              std::string::npos)
        << overview;
    EXPECT_EQ(overviewText(keepText("T"), quiz, 80).find('!'), std::string::npos);
    EXPECT_EQ(snagsOfQuestion(snags, 0),
              "\nDette bør rettes før quizen brukes:\n  har ingen svar som godtas som riktige\n");
    EXPECT_EQ(snagsOfQuestion(snags, 1), "");
}

}  // namespace
