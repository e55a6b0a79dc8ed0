#include "dialogue/overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/quiz_test_store.h"

namespace {

// Commands as typed: words and numbers between any blanks; a number names a question of the
// quiz, from 1 to its count, or the command is not understood.
TEST(MenuCommand, WordsAndNumbers) {
    using K = MenuCommand::Kind;
    const struct {
        std::string_view typed;
        K kind;
        size_t first, second;
    } cases[] = {
        {"vis 2", K::show, 2, 0},
        {"vis 2 svar", K::showAnswers, 2, 0},
        {"vis 2 mer", K::unknown, 0, 0},
        {"vis svar 2", K::unknown, 0, 0},
        {"  endre\t3 ", K::change, 3, 0},
        {"vis 03", K::show, 3, 0},
        {"ny", K::add, 0, 0},
        {"ny 1", K::add, 1, 0},
        {"ny 4", K::add, 4, 0},  // one past the last: at the end
        {"slett 3", K::remove, 3, 0},
        {"flytt 3 1", K::move, 3, 1},
        {"tittel", K::title, 0, 0},
        {"lagre", K::save, 0, 0},
        {"avslutt", K::quit, 0, 0},
        {"hjelp", K::help, 0, 0},
        {" ? ", K::help, 0, 0},
        {"", K::unknown, 0, 0},
        {"vis", K::unknown, 0, 0},
        {"vis -1", K::unknown, 0, 0},
        {"vis to", K::unknown, 0, 0},
        {"vis 2 3", K::unknown, 0, 0},
        {"flytt 1", K::unknown, 0, 0},
        {"Vis 2", K::unknown, 0, 0},
        {"lagre nå", K::unknown, 0, 0},
        {"hjelp vis", K::unknown, 0, 0},
        {"??", K::unknown, 0, 0},
        {"hjelp?", K::unknown, 0, 0},
    };
    for (const auto& c : cases) {
        MenuCommand got = readMenuCommand(c.typed, 3);
        EXPECT_EQ(got.kind, c.kind) << c.typed;
        EXPECT_EQ(got.first, c.first) << c.typed;
        EXPECT_EQ(got.second, c.second) << c.typed;
    }
}

// A number that names no question is told as such, with how many the quiz has: whichever of a
// command's numbers it is, however many digits it has. A word that is no number is not one.
TEST(MenuCommand, NumberOutOfRange) {
    const struct {
        std::string_view typed;
        std::string_view said;
    } cases[] = {
        {"vis 9", "Det finnes ikke noe spørsmål 9; quizen har 3."},
        {"vis 0", "Det finnes ikke noe spørsmål 0; quizen har 3."},
        {"vis 000", "Det finnes ikke noe spørsmål 0; quizen har 3."},
        {"vis 4 svar", "Det finnes ikke noe spørsmål 4; quizen har 3."},
        {"endre 04", "Det finnes ikke noe spørsmål 4; quizen har 3."},
        {"slett 4", "Det finnes ikke noe spørsmål 4; quizen har 3."},
        {"ny 5", "Det finnes ikke noe spørsmål 5; quizen har 3."},
        {"flytt 7 1", "Det finnes ikke noe spørsmål 7; quizen har 3."},
        {"flytt 1 4", "Det finnes ikke noe spørsmål 4; quizen har 3."},
        {"vis 99999999999999999999",
         "Det finnes ikke noe spørsmål 99999999999999999999; quizen har 3."},
    };
    for (const auto& c : cases) {
        MenuCommand got = readMenuCommand(c.typed, 3);
        EXPECT_EQ(got.kind, MenuCommand::noQuestion) << c.typed;
        EXPECT_EQ(noQuestionText(got, 3), c.said) << c.typed;
    }
}

size_t columns(std::string_view line) {
    size_t count = 0;
    for (char c : line)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The menu's lines fit an 80-column window (its last column free), and the help names every
// command that the menu reads, each with an example.
TEST(MenuCommand, HelpFitsAndNamesEveryCommand) {
    EXPECT_LT(columns(std::string("Kommandoer: ").append(menuCommands)), 80u);
    std::string_view rest = menuHelp;
    std::vector<std::string_view> examples;
    while (!rest.empty()) {
        std::string_view one = rest.substr(0, rest.find('\n'));
        EXPECT_LT(columns(one), 80u) << one;
        if (one.starts_with("  ")) examples.push_back(one.substr(2, one.find("  ", 2) - 2));
        rest.remove_prefix(one.size() + 1);
    }
    for (std::string_view example : examples) {
        if (example == "hjelp eller ?" || example == "Enter") continue;
        EXPECT_NE(readMenuCommand(example, 5).kind, MenuCommand::unknown) << example;
    }
    for (std::string_view typed :
         {"vis 3", "vis 3 svar", "endre 3", "ny", "ny 2", "slett 3", "flytt 5 2", "tittel", "lagre",
          "avslutt", "hjelp eller ?", "Enter"}) {
        EXPECT_NE(std::find(examples.begin(), examples.end(), typed), examples.end()) << typed;
    }
}

// After ny, slett and flytt the question at the place of the change is marked with ">" before
// its number, its columns kept, and the lines under the list say which numbers moved.
TEST(Overview, MarksTheRenumbering) {
    RecordStore questions;
    for (std::string_view text : {"En", "To", "Tre", "Fire"}) {
        questions.push_back({.qType = keepText("t"),
                             .theQ = keepText(text),
                             .alts = keepList(List<Text>()),
                             .points = {}});
    }
    const struct {
        Renumbered renumbered;
        std::string_view line;  // the marked line, or "" for none
        std::string_view under;
    } cases[] = {
        {{Renumbered::added, 2},
         "> 2  tekstsvar   To",
         "> Spørsmål 2 er nytt.\n  Spørsmålene som var 2-3, er nå 3-4.\n"},
        {{Renumbered::added, 3},
         "> 3  tekstsvar   Tre",
         "> Spørsmål 3 er nytt.\n  Spørsmålet som var 3, er nå 4.\n"},
        {{Renumbered::added, 4}, "> 4  tekstsvar   Fire", "> Spørsmål 4 er nytt.\n"},
        {{Renumbered::moved, 1, 4},
         "> 1  tekstsvar   En",
         "> Spørsmål 1 er flyttet hit fra 4.\n  Spørsmålene som var 1-3, er nå 2-4.\n"},
        {{Renumbered::moved, 3, 2},
         "> 3  tekstsvar   Tre",
         "> Spørsmål 3 er flyttet hit fra 2.\n  Spørsmålet som var 3, er nå 2.\n"},
        {{Renumbered::removed, 2, 0, "Blåbær?"},
         "> 2  tekstsvar   To",
         "> Spørsmål 2 «Blåbær?» er slettet.\n  Spørsmålene som var 3-5, er nå 2-4.\n"},
        {{Renumbered::removed, 5, 0, "Sist"}, "", "Spørsmål 5 «Sist» er slettet.\n"},
    };
    for (const auto& c : cases) {
        std::string text = overviewText(keepText("T"), questions, 80, c.renumbered);
        std::string under = text.substr(text.rfind("svar)\n") + 6);
        EXPECT_EQ(under, std::string("\n").append(c.under)) << c.line;
        size_t marks = static_cast<size_t>(std::count(text.begin(), text.end(), '>'));
        EXPECT_EQ(marks, (c.line.empty() ? 0u : 1u) + (c.under.starts_with(">") ? 1u : 0u)) << text;
        if (!c.line.empty()) {
            EXPECT_NE(text.find(std::string("\n").append(c.line).append("  (")), std::string::npos)
                << text;
        }
    }
    std::string plain = overviewText(keepText("T"), questions, 80);
    EXPECT_EQ(plain.find('>'), std::string::npos) << plain;
    EXPECT_NE(plain.find("\n  2  tekstsvar   To  (0 godtatte svar)\n"), std::string::npos) << plain;
}

// Characters are counted, not bytes: a UTF-8 letter is one column and is never cut in two. A
// line of the overview fills the window but its last column.
TEST(Overview, ShortenedToFit) {
    EXPECT_EQ(shortened("Blåbær", 6), "Blåbær");
    EXPECT_EQ(shortened("Blåbær på Ærø", 6), "Blåbæ…");
    EXPECT_EQ(shortened("a\tb\r", 10), "a b ");
    // An escape sequence, and a C1 control (CSI) that some terminals obey, shown as blanks.
    EXPECT_EQ(shortened("\x1b[2Ja\xC2\x9B"
                        "31mb\x7F\xC2\xA0",
                        20),
              " [2Ja 31mb \xC2\xA0");
    RecordStore questions = storeOf({{.qType = keepText("t"),
                                      .theQ = keepText(std::string(200, 'x')),
                                      .alts = keepList(List<Text>()),
                                      .points = {}}});
    for (size_t width : {60u, 80u, 120u}) {
        std::string text = overviewText(keepText("T"), questions, width);
        std::string line = text.substr(text.find("  1  "));
        line = line.substr(0, line.find('\n'));
        size_t columns = 0;
        for (char c : line)
            columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_EQ(columns, width - 1) << line;
        EXPECT_NE(line.find("…  (0 godtatte svar)"), std::string::npos) << line;
    }
}

}  // namespace
