#include "dialogue/overview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {"vis 4 svar", K::unknown, 0, 0},
        {"vis 2 mer", K::unknown, 0, 0},
        {"vis svar 2", K::unknown, 0, 0},
        {"  endre\t3 ", K::change, 3, 0},
        {"ny", K::add, 0, 0},
        {"ny 1", K::add, 1, 0},
        {"slett 3", K::remove, 3, 0},
        {"flytt 3 1", K::move, 3, 1},
        {"tittel", K::title, 0, 0},
        {"lagre", K::save, 0, 0},
        {"avslutt", K::quit, 0, 0},
        {"", K::unknown, 0, 0},
        {"vis", K::unknown, 0, 0},
        {"vis 0", K::unknown, 0, 0},
        {"vis 4", K::unknown, 0, 0},
        {"vis -1", K::unknown, 0, 0},
        {"vis 2 3", K::unknown, 0, 0},
        {"flytt 1", K::unknown, 0, 0},
        {"flytt 1 4", K::unknown, 0, 0},
        {"Vis 2", K::unknown, 0, 0},
        {"lagre nå", K::unknown, 0, 0},
        {"vis 99999999999999999999", K::unknown, 0, 0},
    };
    for (const auto& c : cases) {
        MenuCommand got = readMenuCommand(c.typed, 3);
        EXPECT_EQ(got.kind, c.kind) << c.typed;
        EXPECT_EQ(got.first, c.first) << c.typed;
        EXPECT_EQ(got.second, c.second) << c.typed;
    }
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
    std::vector<quizSpm> questions{{.qType = keepText("t"),
                                    .theQ = keepText(std::string(200, 'x')),
                                    .alts = keepList(List<Text>()),
                                    .points = {}}};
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
