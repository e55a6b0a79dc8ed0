/*
 * Pins down two things: how a line typed over an old answer is read as an edit, and how a question
 * is laid out as numbered parts. The edits are run from a table of typed lines. The layouts are
 * compared as whole strings, so a changed word, indent or part order in partsText fails here.
 * Questions are built directly as quizSpm values with just the fields their kind uses, without any
 * dialogue or input.
 */
#include "dialogue/parts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Enter keeps, a lone "-" empties, and one "\" fewer before a "-" lets every text be typed.
TEST(TextEdit, KeepEmptyOrReplace) {
    const struct {
        std::string_view typed;
        TextEdit::Kind kind;
        std::string_view text;
    } cases[] = {
        {"", TextEdit::keep, ""},
        {"-", TextEdit::empty, ""},
        {"\\-", TextEdit::replace, "-"},
        {"\\\\-", TextEdit::replace, "\\-"},
        {"--", TextEdit::replace, "--"},
        {" -", TextEdit::replace, " -"},
        {"\\", TextEdit::replace, "\\"},
        {"\\x", TextEdit::replace, "\\x"},
        {"a\\-", TextEdit::replace, "a\\-"},
        {"Blåbær", TextEdit::replace, "Blåbær"},
    };
    for (const auto& c : cases) {
        TextEdit got = readTextEdit(c.typed);
        EXPECT_EQ(got.kind, c.kind) << c.typed;
        // The text has a meaning for replace alone, so the other kinds are checked by kind only.
        if (c.kind == TextEdit::replace) {
            EXPECT_EQ(got.text, c.text) << c.typed;
        }
    }
}

// The vector ends with this function, so the tests rely on keepList to return a list that does not
// point into it.
List<Text> texts(std::initializer_list<const char*> items) {
    std::vector<Text> kept;
    for (const char* item : items)
        kept.push_back(keepText(item));
    return keepList(kept);
}

// Each kind shows its own parts, numbered, the kind last; a list's items stand under their part.
TEST(Parts, EachKindNumbered) {
    // Shared by the single and the multiple choice question below: the second alternative is the
    // right one in both.
    bool flags[] = {false, true};
    int64_t points[] = {0, 5};
    quizSpm single{.qType = keepText("s"),
                   .theQ = keepText("Hovedstaden i Norge?"),
                   .alts = texts({"Bergen", "Oslo"}),
                   .answers = keepList(List<bool>(flags)),
                   .points = keepList(List<int64_t>(points)),
                   .rKomm = keepText("Bra"),
                   .fKomm = {},
                   .pic = keepText("oslo.png"),
                   .apl = 2};
    // The wrong alternative has 0 points and shows none, while the right one shows its 5. The
    // empty fKomm is shown as "(ingen)".
    EXPECT_EQ(partsText(single, 1, 80),
              "Spørsmål 1 (enkeltvalg):\n"
              "  1  Spørsmålet: Hovedstaden i Norge?\n"
              "  2  Alternativene, riktig eller feil, og poeng:\n"
              "       Bergen  (feil)\n"
              "       Oslo  (riktig, 5 poeng)\n"
              "  3  Kommentarene:\n"
              "       ved riktig svar: Bra\n"
              "       ved feil svar: (ingen)\n"
              "  4  Bildet: oslo.png\n"
              "  5  Svaralternativer per linje: 2\n"
              "  6  Typen: enkeltvalg (en ny type skriver hele spørsmålet på nytt)\n");

    // In a multiple choice question a wrong alternative shows its points too, and negative points
    // are shown as they are.
    int64_t multiplePoints[] = {2, -1};
    // Each level ends one below the next threshold, so 0 and 2 give "0-1 poeng" and then "2 og mer
    // poeng" for the last.
    int64_t thresholds[] = {0, 2};
    quizSpm multiple{.qType = keepText("m"),
                     .theQ = keepText("Primtall?"),
                     .alts = texts({"2", "4"}),
                     .answers = keepList(List<bool>(flags)),
                     .points = keepList(List<int64_t>(multiplePoints)),
                     .pic = {},
                     .apl = 3,
                     .thresh = keepList(List<int64_t>(thresholds)),
                     .mKomm = texts({"Svakt", "Bra"})};
    EXPECT_EQ(partsText(multiple, 2, 80),
              "Spørsmål 2 (flervalg):\n"
              "  1  Spørsmålet: Primtall?\n"
              "  2  Alternativene, riktig eller feil, og poeng:\n"
              "       2  (feil, 2 poeng)\n"
              "       4  (riktig, -1 poeng)\n"
              "  3  Grenseverdiene og kommentaren for hvert poengnivå:\n"
              "       0-1 poeng: Svakt\n"
              "       2 og mer poeng: Bra\n"
              "  4  Bildet: (ingen)\n"
              "  5  Svaralternativer per linje: 3\n"
              "  6  Typen: flervalg (en ny type skriver hele spørsmålet på nytt)\n");

    // A text answer has no marks and no alternatives per line; its points become a part of their
    // own.
    int64_t one[] = {4};
    quizSpm text{.qType = keepText("t"),
                 .theQ = keepText("Sverige?"),
                 .alts = texts({"Stockholm"}),
                 .points = keepList(List<int64_t>(one))};
    EXPECT_EQ(partsText(text, 3, 80),
              "Spørsmål 3 (tekstsvar):\n"
              "  1  Spørsmålet: Sverige?\n"
              "  2  Svarene som gir rett:\n"
              "       Stockholm\n"
              "  3  Poeng for rett svar: 4\n"
              "  4  Kommentarene:\n"
              "       ved riktig svar: (ingen)\n"
              "       ved feil svar: (ingen)\n"
              "  5  Bildet: (ingen)\n"
              "  6  Typen: tekstsvar (en ny type skriver hele spørsmålet på nytt)\n");

    // A capital "S" is no known kind, so the kind is the only part left to change.
    quizSpm unknown{.qType = keepText("S")};
    EXPECT_EQ(partsOf(unknown).size(), 1u);
    EXPECT_EQ(partsText(unknown, 4, 80),
              "Spørsmål 4 (ukjent):\n  1  Typen: «S» gir ikke noe spørsmål\n");
}

// Every line fits the window but its last column, a long question text cut with "…".
TEST(Parts, FittedToTheWindow) {
    quizSpm q{
        .qType = keepText("t"), .theQ = keepText(std::string(300, 'x')), .alts = texts({"kort"})};
    std::string shown = partsText(q, 1, 40);
    size_t from = 0;
    // Each line must end in a newline, since the next one starts at end + 1; after the last
    // newline from equals the size and the walk stops.
    while (from < shown.size()) {
        size_t end = shown.find('\n', from);
        std::string line = shown.substr(from, end - from);
        size_t columns = 0;
        // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so "ø"
        // with two bytes and "…" with three count as one column each.
        for (char c : line)
            columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_LE(columns, 39u) << line;
        from = end + 1;
    }
    EXPECT_NE(shown.find("Spørsmålet: xxx"), std::string::npos);
    EXPECT_NE(shown.find("x…\n"), std::string::npos);
}

}  // namespace
