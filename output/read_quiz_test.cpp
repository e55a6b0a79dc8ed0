/*
 * Checks readQuiz by sending text both ways: a sample file is read into records, the records go
 * through renderHeader and renderQuestion, and the result must equal the sample byte for byte. The
 * reader is thus held to the form that the writer really produces, and a change to one without the
 * other shows here. A second group feeds it text that breaks that form or the rules of a question,
 * and compares the line number and the whole Norwegian message. isQuizFile, which tells the two
 * sorts of file apart by the first line, is checked on its own.
 */
#include "output/read_quiz.h"

#include <gtest/gtest.h>

#include <string>

#include "output/render.h"

namespace {

// Puts the file together again as a save lays it out. renderQuestion leaves out the line feed, so
// it is added here. Its return value isn't looked at: a record of an unknown kind would leave an
// empty line, and the comparison with the sample would fail on that.
std::string rendered(const QuizRead& quiz) {
    std::string out;
    renderHeader(out, quiz.title);
    for (const quizSpm& q : quiz.questions) {
        renderQuestion(out, q);
        out.push_back('\n');
    }
    return out;
}

// Every form that the rendering writes reads back to records that render to the same bytes:
// escapes, negative and extreme numbers, empty lists and texts, bytes that are not UTF-8.
TEST(ReadQuiz, ReadsBackWhatTheRenderingWrites) {
    // The raw literals hold the statement lines exactly as they stand in the file, so `\\` there
    // is two bytes. The line feeds must stay outside them, since `\n` inside a raw literal would
    // be a backslash and an n. The last question is an ordinary literal because its bytes E6 F8 E5
    // are given as hex escapes.
    const std::string file =
        "let myTitle = \"Geografi \\\"2026\\\" \\\\ \\r æøå\";\n"
        "let theQuestions = [];\n"
        R"(theQuestions.push(new Question("Hovedstaden i Norge?", ["Bergen", "Oslo", "Trondheim"], "single", [false, true, false], [0, 5, 0], "Riktig!", "Feil.", "", 3));)"
        "\n"
        R"(theQuestions.push(new Question("Hvilke er primtall?", ["2", "4", "7"], "multiple", [true, false, true], [2, -1, 2], "", "", "tall.png", -9223372036854775808, [0, 9223372036854775807, -4], ["Svakt", "Bra", "Perfekt"]));)"
        "\n"
        R"(theQuestions.push(new Question("Sverige?", [], "text", ["Stockholm", ". ", ".."], [5], "Ja!", "Nei.", "C:\\bilder\\s.png"));)"
        "\n"
        R"(theQuestions.push(new Question("", [], "single", [], [], "", "", "", 0));)"
        "\n"
        "theQuestions.push(new Question(\"\xE6\xF8\xE5 i Windows-1252\", [], \"text\", [], [0], "
        "\"\", \"\", \"\"));\n";
    QuizRead quiz = readQuiz(file);
    ASSERT_EQ(quiz.error, "");
    // Asserted, not merely expected, because the lines below index the questions and would run
    // past the end of a shorter list.
    ASSERT_EQ(quiz.questions.size(), 5u);
    // The escapes are undone: `\"` gives a bare quote, `\\` one backslash, and `\r` a real
    // carriage return inside the title.
    EXPECT_EQ(quiz.title, "Geografi \"2026\" \\ \r æøå");
    EXPECT_EQ(quiz.questions[0].qType, "s");
    EXPECT_EQ(quiz.questions[1].qType, "m");
    EXPECT_EQ(quiz.questions[2].qType, "t");
    EXPECT_EQ(quiz.questions[2].pic, "C:\\bilder\\s.png");
    // The digits 9223372036854775808 are one more than the largest int64_t, so the number can't be
    // read as a positive int64_t and negated afterwards; the sign has to count while it is read.
    EXPECT_EQ(quiz.questions[1].apl, INT64_MIN);
    // Covers the fields not looked at one by one, such as flags, points, limits and level
    // comments. It can't show text in rKomm or fKomm of a multiple-choice record, for which the
    // rendering writes "" whatever they hold.
    EXPECT_EQ(rendered(quiz), file);

    // As Notepad may save it: CR LF, read to the same quiz.
    std::string crlf;
    // Only real line ends are changed: the `\r` of the title is still a backslash and an r in the
    // file's text.
    for (char c : file) {
        if (c == '\n') crlf.push_back('\r');
        crlf.push_back(c);
    }
    QuizRead again = readQuiz(crlf);
    ASSERT_EQ(again.error, "");
    // Compared with `file`, not `crlf`: the line ends aren't part of the records, and the
    // rendering writes LF alone.
    EXPECT_EQ(rendered(again), file);

    // The two header lines are a complete quiz. No questions is a valid result, told from a
    // failure by the empty error.
    QuizRead empty = readQuiz("let myTitle = \"\";\nlet theQuestions = [];\n");
    EXPECT_EQ(empty.error, "");
    EXPECT_TRUE(empty.questions.empty());
}

TEST(ReadQuiz, TellsAQuizFileFromAnswers) {
    EXPECT_TRUE(isQuizFile("let myTitle = \"x\";\n"));
    // The title line counts only as the very first line; here it comes second, after a line
    // holding a lone "j".
    EXPECT_FALSE(isQuizFile("j\r\nlet myTitle = \r\n"));
    // The spaces around the equals sign belong to the start that is looked for, just as
    // renderHeader writes them.
    EXPECT_FALSE(isQuizFile("let myTitle=\"x\";\n"));
    EXPECT_FALSE(isQuizFile(""));
}

// What the dialogue could not have made, each named with its line and what is wrong there.
TEST(ReadQuiz, RefusesWhatTheDialogueCouldNotHaveMade) {
    const std::string header = "let myTitle = \"Q\";\nlet theQuestions = [];\n";
    // A valid statement without its line feed. The cases spoil it by cutting or adding: its first
    // 40 bytes end right after `["A"`, inside the list of alternatives, while dropping the last
    // three bytes removes `));` and dropping one leaves `))`.
    const std::string single =
        R"(theQuestions.push(new Question("Q", ["A", "B"], "single", [true, false], [5, 0], "r", "f", "p", 2));)";
    // One byte more than longestAnswerLine, used as a title that is well formed but too long.
    const std::string longText(longestAnswerLine + 1, 'x');
    // Each case is meant to break one rule, so that the message expected is the only one that
    // fits. A missing line is reported at the number it would have had: 1 for an empty file, 2
    // after the title alone. Some values could be read but would not come back the same: 007 would
    // be written as 7.
    const struct {
        std::string file;
        size_t line;
        std::string error;
    } cases[] = {
        {"", 1, "fila slutter før «let theQuestions = [];»"},
        {"let myTitle = \"Q\";\n", 2, "fila slutter før «let theQuestions = [];»"},
        {"let myTitle = \"Q\"\n", 1, "mangler «;» etter tittelen"},
        {"let myTitle = \"Q\";\nlet theQuestions = [];", 2, "linjen slutter uten linjeskift"},
        {header + "let theQuestions = [];\n", 3, "ukjent linje"},
        {header + single + "\n\n", 4, "ukjent linje"},
        {header + single, 3, "linjen slutter uten linjeskift"},
        {header + single.substr(0, 40) + "\n", 3, "linjen slutter for tidlig"},
        {header + single.substr(0, single.size() - 3) + "\n", 3, "mangler «));» på slutten"},
        {header + single.substr(0, single.size() - 1) + "\n", 3, "mangler «));» på slutten"},
        {header + R"(theQuestions.push(new Question("a\q", [], "text", [], [1], "", "", ""));)"
                  "\n",
         3, "ukjent escape «\\q»"},
        {header + R"(theQuestions.push(new Question("a"b", [], "text", [], [1], "", "", ""));)"
                  "\n",
         3, "ventet «, », men fant «b»"},
        {header + R"(theQuestions.push(new Question("a", [], "tekst", [], [1], "", "", ""));)"
                  "\n",
         3, "ukjent spørsmålstype «tekst»"},
        {header + R"(theQuestions.push(new Question("a", [], "text", [], [1], "", ""));)"
                  "\n",
         3, "feil antall argumenter (7, ventet 8)"},
        {header +
             R"(theQuestions.push(new Question("a", [], "text", [], [9223372036854775808], "", "", ""));)"
             "\n",
         3, "et tall er større enn 64 bit"},
        {header + R"(theQuestions.push(new Question("a", [], "text", [], [007], "", "", ""));)"
                  "\n",
         3, "tallet 007 er ikke skrevet slik programmet skriver tall"},
        {header +
             R"(theQuestions.push(new Question("Q", ["A", "B"], "single", [true, false], [5, 1], "", "", "", 2));)"
             "\n",
         3, "poeng på et feil alternativ"},
        {header + R"(theQuestions.push(new Question("Q\nR", [], "text", [], [1], "", "", ""));)"
                  "\n",
         3, "en tekst har et linjeskift"},
        {"let myTitle = \"" + longText + "\";\nlet theQuestions = [];\n", 1,
         "en tekst er lengre enn en svarlinje kan være"},
        {header +
             R"(theQuestions.push(new Question("Q", ["."], "single", [true], [1], "", "", "", 2));)"
             "\n",
         3, "et alternativ kan ikke være bare «.»"},
        {header + R"(theQuestions.push(new Question("Q", [], "text", ["."], [1], "", "", ""));)"
                  "\n",
         3, "et alternativ kan ikke være bare «.»"},
        {header +
             R"(theQuestions.push(new Question("Q", ["A"], "multiple", [true], [1], "", "", "", 1, [1], ["x"]));)"
             "\n",
         3, "grenseverdiene begynner ikke med 0"},
        {header +
             R"(theQuestions.push(new Question("Q", ["A"], "multiple", [true], [1], "", "", "", 1, [0, 5], ["x"]));)"
             "\n",
         3, "antall poengnivå-kommentarer passer ikke med grenseverdiene"},
        {header +
             R"(theQuestions.push(new Question("Q", ["A", "B"], "single", [true], [1, 0], "", "", "", 2));)"
             "\n",
         3, "antall riktig/feil passer ikke med antall alternativer"},
        {header +
             R"(theQuestions.push(new Question("Q", ["A", "B"], "multiple", [true, false], [1], "", "", "", 1, [0], ["x"]));)"
             "\n",
         3, "antall poeng passer ikke med antall alternativer"},
        {header +
             R"(theQuestions.push(new Question("Q", ["A"], "multiple", [true], [1], "r", "", "", 1, [0], ["x"]));)"
             "\n",
         3, "et flervalgsspørsmål har ingen kommentarer for riktig og feil svar"},
        {header + R"(theQuestions.push(new Question("Q", [], "text", [], [1, 2], "", "", ""));)"
                  "\n",
         3, "et tekstsvar-spørsmål har nøyaktig ett poengtall"},
        {header +
             "theQuestions.push(new Question(\"Q\r\", [], \"text\", [], [1], \"\", \"\", \"\"));\n",
         3, "en tekst har et vognretur-tegn uten \\r"},
        {header + single + "\n" + single + " \n", 4, "noe står etter «));»"},
    };
    for (const auto& c : cases) {
        QuizRead quiz = readQuiz(c.file);
        // The cases have no names, so the file's text is printed to tell which one failed. A
        // mismatch doesn't stop the loop, and the remaining cases are still run.
        EXPECT_EQ(quiz.errorLine, c.line) << c.file;
        EXPECT_EQ(quiz.error, c.error) << c.file;
    }
}

}  // namespace
