/*
 * Holds readQuiz to the renderer that writes the format, and holds its messages to their exact
 * wording. The first test starts from file text, reads it into a Quiz and renders that again, so a
 * byte lost or changed on the way shows as a difference. A short test then covers how a quiz file
 * is told from a file of answers. The last test runs a table of faulty files, each with the line,
 * the short error and the advice expected, so a message reworded in the reader must be reworded in
 * the table too.
 */
#include "quiz_file/read_quiz.h"

#include <gtest/gtest.h>

#include <string>

#include "quiz_file/render.h"
#include "text/answer_lines.h"

namespace {

// Builds the file text that a quiz stands for, to compare with the text it was read from.
// renderQuestion leaves out the line feed, so it is added here after each question. Its result is
// not looked at: a record of an unknown kind would leave an empty line, and the comparison would
// fail on that.
std::string rendered(const Quiz& quiz) {
    std::string out;
    renderHeader(out, quiz.quizTitle);
    for (const quizSpm& q : quiz.qStore) {
        renderQuestion(out, q);
        out.push_back('\n');
    }
    return out;
}

// Every form that the rendering writes reads back to records that render to the same bytes:
// escapes, negative and extreme numbers, empty lists and texts, bytes that are not UTF-8.
TEST(ReadQuiz, ReadsBackWhatTheRenderingWrites) {
    // Five questions, each there for its edge cases. The first line is an ordinary literal, so its
    // \\r is a backslash and an r in the file, which reads back as one carriage return. The
    // question lines are mostly raw strings, which hold no line feed unless one is typed in them,
    // hence the separate "\n" after each. The answers ". " and ".." are accepted because only a
    // lone "." is refused. The last question holds three bytes above 0x7F that do not form UTF-8,
    // and they must come through unchanged.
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
    Quiz quiz;
    // The error text is compared with "" rather than tested for emptiness, so that a failure
    // prints what the reader objected to. This and the next check are ASSERTs because the lines
    // below index into qStore, which must hold five records first.
    ASSERT_EQ(readQuiz(file, quiz).error, "");
    ASSERT_EQ(quiz.qStore.size(), 5u);
    // The title in memory has its escapes undone: a bare quote, one backslash and a real carriage
    // return.
    EXPECT_EQ(quiz.quizTitle, "Geografi \"2026\" \\ \r æøå");
    // The file spells the kind out as "single", "multiple" or "text", while the record holds the
    // one-letter code that renderQuestion needs to pick the form of the line.
    EXPECT_EQ(quiz.qStore[0].qType, "s");
    EXPECT_EQ(quiz.qStore[1].qType, "m");
    EXPECT_EQ(quiz.qStore[2].qType, "t");
    EXPECT_EQ(quiz.qStore[2].pic, "C:\\bilder\\s.png");
    // The smallest 64-bit number is the hard one to read: its digits without the sign are one more
    // than INT64_MAX, so they do not fit a signed 64-bit value before the sign is applied.
    EXPECT_EQ(quiz.qStore[1].apl, INT64_MIN);
    // Compares every field that the renderer writes at once, including those not checked above. It
    // also shows that the file is already in the one accepted spelling.
    EXPECT_EQ(rendered(quiz), file);

    // As Notepad may save it: CR LF, read to the same quiz.
    std::string crlf;
    // Only real line ends get a CR in front. The \r in the title is untouched, since in the file
    // it is two ordinary characters and not a line end.
    for (char c : file) {
        if (c == '\n') crlf.push_back('\r');
        crlf.push_back(c);
    }
    // A new Quiz, since readQuiz expects an empty one and would otherwise be handed the five
    // questions read above.
    Quiz again;
    ASSERT_EQ(readQuiz(crlf, again).error, "");
    // Compared with the LF text and not with crlf: the added carriage returns belong to the line
    // ends and must not turn up in any title, text or list.
    EXPECT_EQ(rendered(again), file);

    // The two header lines alone are a whole quiz, with an empty title and no questions. This is
    // the shortest file that is accepted.
    Quiz empty;
    EXPECT_EQ(readQuiz("let myTitle = \"\";\nlet theQuestions = [];\n", empty).error, "");
    EXPECT_TRUE(empty.qStore.empty());
}

// Only the beginning of the text decides. A title line in second place, after the answer "j", does
// not make a quiz file, and neither does a title line without the spaces around the equals sign.
// An empty text is no quiz file either, so it must be handled without reading a first character.
TEST(ReadQuiz, TellsAQuizFileFromAnswers) {
    EXPECT_TRUE(isQuizFile("let myTitle = \"x\";\n"));
    EXPECT_FALSE(isQuizFile("j\r\nlet myTitle = \r\n"));
    EXPECT_FALSE(isQuizFile("let myTitle=\"x\";\n"));
    EXPECT_FALSE(isQuizFile(""));
}

// What the dialogue could not have made, each named with its line and what is wrong there.
TEST(ReadQuiz, RefusesWhatTheDialogueCouldNotHaveMade) {
    const std::string header = "let myTitle = \"Q\";\nlet theQuestions = [];\n";
    // A correct question without its line feed, from which faulty ones are cut. Its first 40
    // characters end just after ["A", in the middle of the alternatives. Leaving out the last 3
    // removes the whole "));", and leaving out the last 1 removes only the semicolon; both count
    // as a missing ending. Changing this text moves those cuts, so the cases that use substr must
    // be looked at again.
    const std::string single =
        R"(theQuestions.push(new Question("Q", ["A", "B"], "single", [true, false], [5, 0], "r", "f", "p", 2));)";
    // One character over the limit, the smallest length that must be refused. It is built from the
    // constant, so the case follows if the limit changes.
    const std::string longText(longestAnswerLine + 1, 'x');
    // The cases fall into two sorts. Some break the written form: a missing semicolon, a stray
    // space after "));", a line that stops early. Others are well formed but hold values refused
    // by the rules for questions, such as points on a false alternative in a single choice, or
    // thresholds that start with 1. Numbers have one accepted spelling: 007 and -0 have plain
    // values, but would be rendered as 7 and 0, and the file would not come back byte for byte.
    const struct {
        // Where the cases are raw strings, \n inside a quoted text is an escape in the file, not a
        // line break; the reader decodes it and then refuses the text for spanning two lines. The
        // case with a real carriage return inside a text needs an ordinary literal, since it tests
        // the raw byte and not the escape \r, which is allowed.
        std::string file;
        size_t line;
        // Tells what the reader met at the point where it stopped. It may quote a single byte: for
        // [ø] it holds only \xC3, the first of the two UTF-8 bytes of ø, while the advice shows
        // the whole letter.
        std::string error;
        // One error can call for different advice. "mangler «;» etter tittelen" stands for a
        // semicolon left out, a quote inside the title that ended it early, and a second semicolon
        // after the first. Counts are worked into the sentence as well: a text question takes 8
        // values, so 7 gives "noe mangler" and 9 gives "noe er for mye".
        std::string plain;  // what the author is told
    } cases[] = {
        {"", 1, "fila slutter før «let theQuestions = [];»",
         "Fila slutter for tidlig: linje 2 skal være «let theQuestions = [];»."},
        {"let myTitle = \"Q\";\n", 2, "fila slutter før «let theQuestions = [];»",
         "Fila slutter for tidlig: linje 2 skal være «let theQuestions = [];»."},
        {"let myTitle = \"Q\"\n", 1, "mangler «;» etter tittelen",
         "Tittelen mangler «;» på slutten av linjen."},
        {"let myTitle = \"Q\";\nlet theQuestions = [];", 2, "linjen slutter uten linjeskift",
         "Den siste linjen mangler linjeskift: sett markøren på slutten av den, trykk Enter og "
         "lagre."},
        {header + "let theQuestions = [];\n", 3, "ukjent linje",
         "Linjen er ikke et spørsmål: hver linje etter de to første begynner med "
         "«theQuestions.push(new Question(»."},
        {header + single + "\n\n", 4, "ukjent linje",
         "Linjen er tom. Slett den: hver linje etter de to første er ett spørsmål."},
        {header + single, 3, "linjen slutter uten linjeskift",
         "Den siste linjen mangler linjeskift: sett markøren på slutten av den, trykk Enter og "
         "lagre."},
        {header + single.substr(0, 40) + "\n", 3, "linjen slutter for tidlig",
         "Linjen slutter midt i spørsmålet: resten av den mangler, med «));» på slutten."},
        {header + single.substr(0, single.size() - 3) + "\n", 3, "mangler «));» på slutten",
         "Linjen mangler slutten sin, «));»."},
        {header + single.substr(0, single.size() - 1) + "\n", 3, "mangler «));» på slutten",
         "Linjen mangler slutten sin, «));»."},
        {header + R"(theQuestions.push(new Question("a\q", [], "text", [], [1], "", "", ""));)"
                  "\n",
         3, "ukjent escape «\\q»",
         "«\\q» i en tekst: en omvendt skråstrek (\\) skrives \\\\ i en tekst."},
        {header + R"(theQuestions.push(new Question("a"b", [], "text", [], [1], "", "", ""));)"
                  "\n",
         3, "ventet «, », men fant «b»",
         "Et anførselstegn (\") inne i en tekst avslutter teksten. Skriv «» eller \\\" i stedet."},
        {header + R"(theQuestions.push(new Question("a", [], "tekst", [], [1], "", "", ""));)"
                  "\n",
         3, "ukjent spørsmålstype «tekst»",
         "Spørsmålstypen «tekst» finnes ikke: den skal være \"single\", \"multiple\" eller "
         "\"text\"."},
        {header + R"(theQuestions.push(new Question("a", [], "text", [], [1], "", ""));)"
                  "\n",
         3, "feil antall argumenter (7, ventet 8)",
         "Spørsmålet har 7 verdier mellom parentesene, men skal ha 8: noe mangler."},
        {header +
             R"(theQuestions.push(new Question("a", [], "text", [], [9223372036854775808], "", "", ""));)"
             "\n",
         3, "et tall er større enn 64 bit",
         "Et tall er for stort: det største programmet tar, er 9223372036854775807."},
        {header + R"(theQuestions.push(new Question("a", [], "text", [], [007], "", "", ""));)"
                  "\n",
         3, "tallet 007 er ikke skrevet slik programmet skriver tall",
         "Tallet 007 skrives uten 0 foran."},
        {header +
             R"(theQuestions.push(new Question("Q", ["A", "B"], "single", [true, false], [5, 1], "", "", "", 2));)"
             "\n",
         3, "poeng på et feil alternativ",
         "Et feil alternativ (false) har poeng. I et enkeltvalg gir bare riktige alternativer "
         "poeng: sett det til 0."},
        {header + R"(theQuestions.push(new Question("Q\nR", [], "text", [], [1], "", "", ""));)"
                  "\n",
         3, "en tekst har et linjeskift",
         "En tekst har et linjeskift (\\n): hver tekst i quizen er én linje."},
        {"let myTitle = \"" + longText + "\";\nlet theQuestions = [];\n", 1,
         "en tekst er lengre enn en svarlinje kan være",
         "En tekst er lengre enn programmet tar inn på én linje."},
        {header +
             R"(theQuestions.push(new Question("Q", ["."], "single", [true], [1], "", "", "", 2));)"
             "\n",
         3, "et alternativ kan ikke være bare «.»",
         "Et alternativ er bare «.», som programmet tar som slutten på lista. Skriv noe mer i "
         "det."},
        {header + R"(theQuestions.push(new Question("Q", [], "text", ["."], [1], "", "", ""));)"
                  "\n",
         3, "et alternativ kan ikke være bare «.»",
         "Et alternativ er bare «.», som programmet tar som slutten på lista. Skriv noe mer i "
         "det."},
        {header +
             R"(theQuestions.push(new Question("Q", ["A"], "multiple", [true], [1], "", "", "", 1, [1], ["x"]));)"
             "\n",
         3, "grenseverdiene begynner ikke med 0",
         "Den første grenseverdien for poengnivåene skal være 0."},
        {header +
             R"(theQuestions.push(new Question("Q", ["A"], "multiple", [true], [1], "", "", "", 1, [0, 5], ["x"]));)"
             "\n",
         3, "antall poengnivå-kommentarer passer ikke med grenseverdiene",
         "Det skal være like mange kommentarer til poengnivåene som grenseverdier."},
        {header +
             R"(theQuestions.push(new Question("Q", ["A", "B"], "single", [true], [1, 0], "", "", "", 2));)"
             "\n",
         3, "antall riktig/feil passer ikke med antall alternativer",
         "Det skal stå én true eller false for hvert alternativ."},
        {header +
             R"(theQuestions.push(new Question("Q", ["A", "B"], "multiple", [true, false], [1], "", "", "", 1, [0], ["x"]));)"
             "\n",
         3, "antall poeng passer ikke med antall alternativer",
         "Det skal stå ett poengtall for hvert alternativ."},
        {header +
             R"(theQuestions.push(new Question("Q", ["A"], "multiple", [true], [1], "r", "", "", 1, [0], ["x"]));)"
             "\n",
         3, "et flervalgsspørsmål har ingen kommentarer for riktig og feil svar",
         "Et flervalg (\"multiple\") har \"\", \"\" etter poengene: kommentarene står ved "
         "poengnivåene."},
        {header + R"(theQuestions.push(new Question("Q", [], "text", [], [1, 2], "", "", ""));)"
                  "\n",
         3, "et tekstsvar-spørsmål har nøyaktig ett poengtall",
         "Et tekstsvar (\"text\") har nøyaktig ett poengtall, som [5]."},
        {header +
             "theQuestions.push(new Question(\"Q\r\", [], \"text\", [], [1], \"\", \"\", \"\"));\n",
         3, "en tekst har et vognretur-tegn uten \\r",
         "En tekst har et usynlig vognretur-tegn. Slett det, eller skriv \\r der."},
        {header + single + "\n" + single + " \n", 4, "noe står etter «));»",
         "Det står noe etter «));» på slutten av linjen: ett spørsmål står på én linje, og "
         "ingenting etter det."},
        // The plain words follow what went wrong, not only where the reader noticed it.
        {"let myTitle = \"Geografi \"2026\"\";\nlet theQuestions = [];\n", 1,
         "mangler «;» etter tittelen",
         "Et anførselstegn (\") inne i en tekst avslutter teksten. Skriv «» eller \\\" i stedet."},
        {"let myTitle = \"Q\";;\nlet theQuestions = [];\n", 1, "mangler «;» etter tittelen",
         "Det står noe etter «;» på slutten av tittelen."},
        {"var myTitle = \"Q\";\n", 1, "ukjent linje",
         "Den første linjen skal være tittelen: let myTitle = \"…\";"},
        {"let myTitle = Q;\n", 1, "ventet en tekst i anførselstegn, men fant «Q»",
         "Her skal det stå en tekst i anførselstegn (\"…\"), men her står «Q»."},
        {"let myTitle = \"Q\";\n// the previous quiz\n", 2, "ventet «let theQuestions = [];»",
         "Linje 2 skal være nøyaktig «let theQuestions = [];»."},
        {header +
             R"(theQuestions.push(new Question("Q", ["A"B", "C"], "single", [true, false], [5, 0], "", "", "", 2));)"
             "\n",
         3, "ventet «, » eller «]», men fant «B»",
         "Et anførselstegn (\") inne i en tekst avslutter teksten. Skriv «» eller \\\" i stedet."},
        {header +
             R"(theQuestions.push(new Question("Q", ["A", "B"], "single", [true, false], [5; 0], "", "", "", 2));)"
             "\n",
         3, "ventet «, » eller «]», men fant «;»",
         "I en liste står «, » mellom verdiene og «]» på slutten, men her står «;»."},
        {header + R"(theQuestions.push(new Question("a", [], "text", [][1], "", "", ""));)"
                  "\n",
         3, "ventet «, », men fant «[»",
         "Mellom verdiene står komma og mellomrom («, »), men her står «[»."},
        {header + R"(theQuestions.push(new Question("a", [], "text", [], [ø], "", "", ""));)"
                  "\n",
         3, "ventet et tall, men fant «\xC3»", "Her skal det stå et tall, men her står «ø»."},
        {header + R"(theQuestions.push(new Question("a", [], "text", [], [-0], "", "", ""));)"
                  "\n",
         3, "tallet -0 er ikke skrevet slik programmet skriver tall", "Tallet -0 skrives 0."},
        {header + R"(theQuestions.push(new Question("a", [], "text", [], [1], "", "", "));)"
                  "\n",
         3, "linjen slutter inne i en tekst", "En tekst mangler anførselstegnet (\") på slutten."},
        {header + R"(theQuestions.push(new Question(5, [], "text", [], [1], "", "", ""));)"
                  "\n",
         3, "ventet en tekst",
         "Der det skal stå en tekst i anførselstegn (\"…\"), står noe annet."},
        {header + R"(theQuestions.push(new Question("a", [], "text", [], 1, "", "", ""));)"
                  "\n",
         3, "ventet en liste med tall",
         "Der det skal stå en liste med tall, som [5, 0], står noe annet."},
        {header +
             R"(theQuestions.push(new Question("Q", ["A"], "single", [1], [5], "", "", "", 2));)"
             "\n",
         3, "ventet en liste med true og false",
         "Der det skal stå en liste med true og false, som [true, false], står noe annet."},
        {header + R"(theQuestions.push(new Question("a", [], "text", "A", [1], "", "", ""));)"
                  "\n",
         3, "ventet en liste med tekster",
         "Der det skal stå en liste med tekster, som [\"A\", \"B\"], står noe annet."},
        {header + R"(theQuestions.push(new Question("a", ["A"], "text", [], [1], "", "", ""));)"
                  "\n",
         3, "et tekstsvar-spørsmål har [] der alternativene står",
         "Et tekstsvar (\"text\") har [] der andre spørsmål har alternativene."},
        {header + R"(theQuestions.push(new Question("a", []));)"
                  "\n",
         3, "mangler spørsmålstypen («single», «multiple» eller «text»)",
         "Spørsmålstypen mangler: den tredje verdien skal være \"single\", \"multiple\" eller "
         "\"text\"."},
        {header + R"(theQuestions.push(new Question("a", [], "text", [], [1], "", "", "", 2));)"
                  "\n",
         3, "feil antall argumenter (9, ventet 8)",
         "Spørsmålet har 9 verdier mellom parentesene, men skal ha 8: noe er for mye."},
    };
    // The checks are EXPECTs, so one failing case does not hide those after it, and each prints
    // its file text, since the cases have no names.
    for (const auto& c : cases) {
        // Made anew for each case, because readQuiz may leave the questions before the faulty line
        // in it, and the next call needs an empty one.
        Quiz read;
        // The names are easy to mix up here: `read` takes the title and questions, while `quiz` is
        // the verdict that is checked below.
        QuizRead quiz = readQuiz(c.file, read);
        EXPECT_EQ(quiz.errorLine, c.line) << c.file;
        EXPECT_EQ(quiz.error, c.error) << c.file;
        EXPECT_EQ(quiz.plain, c.plain) << c.file;
    }
}

}  // namespace
