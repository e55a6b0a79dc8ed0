/*
 * Runs checkQuiz on small quizzes and compares the finished Norwegian lines, so the checks, their
 * order and the wording of snagLine are tested together. The helpers build one question of each
 * kind with only the fields that matter, and linesOf puts them in a store, checks them and renders
 * each snag. One table covers a folder where the case of letters counts; a second test covers
 * names that ignore it and also tries hasSnag.
 */
#include "dialogue/quiz_check.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model/quiz_test_store.h"

namespace {

// The array behind an initializer list is temporary, so the tests rely on keepList for a list that
// can outlive the call.
template <class T>
List<T> list(std::initializer_list<T> items) {
    return keepList(List<T>(items.begin(), items.size()));
}

// The three lists run in parallel: entry i of right and points belongs to alternative i.
quizSpm single(std::string_view text, std::initializer_list<Text> alts,
               std::initializer_list<bool> right, std::initializer_list<int64_t> points,
               std::string_view pic = "") {
    return {.qType = keepText("s"),
            .theQ = keepText(text),
            .alts = list(alts),
            .answers = list(right),
            .points = list(points),
            .pic = keepText(pic),
            .apl = 2};
}

quizSpm multiple(std::string_view text, std::initializer_list<Text> alts,
                 std::initializer_list<int64_t> points, std::initializer_list<int64_t> thresh) {
    // One comment for each threshold, so every level has its text; the checks do not read them.
    std::vector<Text> comments(thresh.size(), "ok");
    // The marks are cut from a fixed list of four, so a question made here can have at most four
    // alternatives. Three alternatives get true, true, false. The checks for multiple choice look
    // at points and thresholds, not at these marks.
    return {.qType = keepText("m"),
            .theQ = keepText(text),
            .alts = list(alts),
            .answers = list<bool>({true, true, false, false}).first(alts.size()),
            .points = list(points),
            .apl = 2,
            .thresh = list(thresh),
            .mKomm = keepList(List<Text>(comments))};
}

// The accepted answers go in alts, the field that holds the alternatives of the other kinds. An
// empty pic means no picture, which the check skips.
quizSpm textAnswer(std::string_view text, std::initializer_list<Text> accepted,
                   std::string_view pic = "") {
    return {.qType = keepText("t"),
            .theQ = keepText(text),
            .alts = list(accepted),
            .points = list<int64_t>({5}),
            .pic = keepText(pic)};
}

// The picture is deliberately absent from the folder: if the check went on after an unknown kind,
// a second line about borte.png would appear.
quizSpm ofKind(std::string_view kind) {
    return {.qType = keepText(kind), .theQ = keepText("Hva?"), .pic = keepText("borte.png")};
}

// The store is kept in a variable because snags hold only an index, and snagLine needs the same
// store to find the question's text.
std::vector<std::string> linesOf(const std::vector<quizSpm>& quiz, const FolderFiles& folder) {
    std::vector<std::string> lines;
    RecordStore store = storeOf(quiz);
    std::vector<Snag> snags = checkQuiz(store, folder);
    for (const Snag& snag : snags)
        lines.push_back(snagLine(store, snag));
    return lines;
}

// The false makes the case of letters count, so "kart.PNG" does not find kart.png. A picture in a
// subfolder is listed with its path, just as a question names it.
const FolderFiles folder{{"kart.png", "Ærø.png", "quiz.html", "bilder/sol.png"}, false};

// Each quiz gives the lines that name what a student would trip on, in the quiz's order; a clean
// quiz of every kind gives none.
TEST(QuizCheck, WhatAStudentWouldTripOn) {
    // Several rows sit on a limit. In the first, points 2, 2, -1 give a best score of 4, so the
    // threshold 4 is just reachable. Thresholds 0, 3, 1 with a best score of 2 give two lines, the
    // order first and then the unreachable 3. Two alternatives at INT64_MAX hold the best score
    // there, so that threshold is reached and nothing is said; a wrapped sum would be negative and
    // report it. The long question text is cut to 30 characters, the "…" included.
    const struct {
        std::string_view name;
        std::vector<quizSpm> quiz;
        std::vector<std::string> lines;
    } cases[] = {
        {"clean, every kind",
         {single("Hovedstaden i Norge?", {"Bergen", "Oslo"}, {false, true}, {0, 5}, "kart.png"),
          multiple("Primtall?", {"2", "7", "4"}, {2, 2, -1}, {0, 2, 4}),
          textAnswer("Sverige?", {"Stockholm"}, "bilder/sol.png"),
          single("Ærø?", {"Ja", "Nei"}, {true, true}, {0, 1}, "Ærø.png")},
         {}},
        {"single choice: no right alternative",
         {single("Hovedstaden i Norge?", {"Bergen", "Oslo"}, {false, false}, {0, 0})},
         {"Spørsmål 1 «Hovedstaden i Norge?»: ingen av alternativene er merket riktig"}},
        {"single choice: the right one gives no points, nor do negative points count",
         {single("A?", {"x", "y"}, {true, false}, {0, 0}),
          single("B?", {"x", "y"}, {true, true}, {0, -3})},
         {"Spørsmål 1 «A?»: det riktige alternativet gir ingen poeng",
          "Spørsmål 2 «B?»: de riktige alternativene gir ingen poeng"}},
        {"choice questions without alternatives",
         {single("A?", {}, {}, {}), multiple("B?", {}, {}, {0})},
         {"Spørsmål 1 «A?»: har ingen svaralternativer",
          "Spørsmål 2 «B?»: har ingen svaralternativer"}},
        {"multiple choice: a threshold beyond the best score",
         {multiple("Primtall?", {"2", "7", "4"}, {2, 2, -1}, {0, 2, 5, 8})},
         {"Spørsmål 1 «Primtall?»: grenseverdien 5 kan ikke nås: den beste poengsummen er 4"}},
        {"multiple choice: thresholds that do not rise",
         {multiple("A?", {"x", "y"}, {5, 5}, {0, 4, 4}),
          multiple("B?", {"x", "y"}, {5, 5}, {0, 6, 2}), multiple("C?", {"x", "y"}, {5, 5}, {0, 0}),
          multiple("D?", {"x", "y"}, {5, 5}, {0, -2, 3})},
         {"Spørsmål 1 «A?»: grenseverdiene må stige, men 4 kommer etter 4",
          "Spørsmål 2 «B?»: grenseverdiene må stige, men 2 kommer etter 6",
          "Spørsmål 3 «C?»: grenseverdiene må være større enn 0 (0 er med uansett), men den første "
          "er 0",
          "Spørsmål 4 «D?»: grenseverdiene må være større enn 0 (0 er med uansett), men den første "
          "er -2"}},
        {"multiple choice: both, and points near the 64-bit limit do not wrap",
         {multiple("A?", {"x", "y"}, {1, 1}, {0, 3, 1}),
          multiple("B?", {"x", "y"}, {INT64_MAX, INT64_MAX}, {0, INT64_MAX})},
         {"Spørsmål 1 «A?»: grenseverdiene må stige, men 1 kommer etter 3",
          "Spørsmål 1 «A?»: grenseverdien 3 kan ikke nås: den beste poengsummen er 2"}},
        {"text answer: nothing accepted",
         {textAnswer("Sverige?", {})},
         {"Spørsmål 1 «Sverige?»: har ingen svar som godtas som riktige"}},
        {"no question text, blanks only included",
         {textAnswer("", {"ja"}), single(" \t", {"x"}, {true}, {1})},
         {"Spørsmål 1: har ingen spørsmålstekst", "Spørsmål 2: har ingen spørsmålstekst"}},
        {"the same alternative twice, said once however often",
         {single("Hovedstaden?", {"Oslo", "Bergen", "Oslo", "Oslo"}, {true, false, false, false},
                 {5, 0, 0, 0})},
         {"Spørsmål 1 «Hovedstaden?»: alternativet «Oslo» står flere ganger"}},
        {"a picture that is not in the folder, the case of its letters counted",
         {single("A?", {"x"}, {true}, {1}, "kart.PNG"), textAnswer("B?", {"y"}, "bilder/måne.png")},
         {"Spørsmål 1 «A?»: bildet «kart.PNG» finnes ikke i mappen",
          "Spørsmål 2 «B?»: bildet «bilder/måne.png» finnes ikke i mappen"}},
        {"an unknown kind, and nothing else said of it",
         {ofKind("x"), ofKind(""), ofKind("S")},
         {"Spørsmål 1 «Hva?»: typen «x» er ukjent: quiz-siden viser ikke spørsmålet, men "
          "bildeliste.txt har en linje for det",
          "Spørsmål 2 «Hva?»: har ingen type (s, m eller t): quiz-siden viser ikke spørsmålet, men "
          "bildeliste.txt har en linje for det",
          "Spørsmål 3 «Hva?»: typen «S» er ukjent: quiz-siden viser ikke spørsmålet, men "
          "bildeliste.txt har en linje for det"}},
        {"several in one question, and a long text shortened",
         {single("Hvilken by er hovedstaden i Norge, og har vært det lenge?", {"Oslo", "Oslo"},
                 {false, false}, {0, 0}, "oslo.png")},
         {"Spørsmål 1 «Hvilken by er hovedstaden i N…»: ingen av alternativene er merket riktig",
          "Spørsmål 1 «Hvilken by er hovedstaden i N…»: alternativet «Oslo» står flere ganger",
          "Spørsmål 1 «Hvilken by er hovedstaden i N…»: bildet «oslo.png» finnes ikke i mappen"}},
    };
    for (const auto& c : cases) {
        // Whole vectors are compared, so an extra, missing or reordered line fails; the row's name
        // tells which case it was.
        EXPECT_EQ(linesOf(c.quiz, folder), c.lines) << c.name;
    }
}

// Where names are the same whatever the case of their letters (Windows), a picture name in
// other capitals finds the file, Norwegian letters included.
TEST(QuizCheck, PicturesWhereCaseIsIgnored) {
    // A copy, since the shared folder is const and must keep its setting for the table above.
    FolderFiles ignoring = folder;
    ignoring.ignoreCase = true;
    // "ærø.PNG" must find "Ærø.png", which takes a fold that knows Æ and not just the letters A to
    // Z. Only kart.jpg, with another extension, is missing in any case.
    std::vector<quizSpm> quiz{single("A?", {"x"}, {true}, {1}, "KART.png"),
                              single("B?", {"x"}, {true}, {1}, "ærø.PNG"),
                              single("C?", {"x"}, {true}, {1}, "kart.jpg")};
    EXPECT_EQ(linesOf(quiz, ignoring),
              std::vector<std::string>{"Spørsmål 3 «C?»: bildet «kart.jpg» finnes ikke i mappen"});
    // The store is a temporary that ends with this statement. The snags can be used after it
    // because each holds an index and a string of its own.
    std::vector<Snag> snags = checkQuiz(storeOf(quiz), ignoring);
    // Indexes count from 0, so the question shown as "Spørsmål 3" is index 2 here.
    EXPECT_FALSE(hasSnag(snags, 0));
    EXPECT_TRUE(hasSnag(snags, 2));
}

}  // namespace
