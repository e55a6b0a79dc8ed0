#include "console/answer_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name carries the local time when the run began, padded, and a try number from the second try
// on; only names of that form count as unfinished logs.
TEST(AnswerLog, NamesAndTheirForm) {
    LocalTime began{2026, 3, 5, 9, 7, 59};
    EXPECT_EQ(unfinishedLogName(began, 1), "svar-uferdig-2026-03-05-0907.txt");
    EXPECT_EQ(unfinishedLogName(began, 2), "svar-uferdig-2026-03-05-0907-2.txt");
    EXPECT_EQ(unfinishedLogName(began, 12), "svar-uferdig-2026-03-05-0907-12.txt");

    // Where names ignore case (Windows), a log renamed in capitals is the same file to the
    // system, and so to the program; elsewhere it is another file.
    const struct {
        const char* name;
        bool unfinished;
        bool ignoringCase;
    } cases[] = {
        {"svar-uferdig-2026-12-15-1432.txt", true, true},
        {"svar-uferdig-2026-12-15-1432-3.txt", true, true},
        {"svar.txt", false, false},
        {"svar-uferdig-2026-12-15-143.txt", false, false},
        {"svar-uferdig-2026-12-15-1432-.txt", false, false},
        {"svar-uferdig-2026-12-15-1432-x.txt", false, false},
        {"svar-uferdig-2026-12-15-1432.txt.bak", false, false},
        {"svar-uferdig-2026_12-15-1432.txt", false, false},
        {"Svar-uferdig-2026-12-15-1432.txt", false, true},
        {"SVAR-UFERDIG-2026-12-15-1432-2.TXT", false, true},
        {"svar-uferdig-2026-12-15-1432.Txt", false, true},
        {"SVAR-UFERDIG-KOPI.TXT", false, false},
        {"svar-uferdig-kopi.txt", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUnfinishedLogName(c.name, false), c.unfinished) << c.name;
        EXPECT_EQ(isUnfinishedLogName(c.name, true), c.ignoringCase) << c.name;
    }
    // Every name that the program gives is one that it recognises again.
    for (int attempt : {1, 2, 10, 100}) {
        std::string name = unfinishedLogName({2026, 12, 31, 23, 59, 59}, attempt);
        EXPECT_TRUE(isUnfinishedLogName(name, false)) << name;
        EXPECT_TRUE(isUnfinishedLogName(name, true)) << name;
    }
}

// The log of a saved quiz keeps the time stamp of its unfinished name and is numbered among the
// saved ones alone, from its own first free try: the unfinished log's number is not carried.
TEST(AnswerLog, SavedQuizNamesAreNumberedAmongThemselves) {
    const struct {
        const char* unfinished;
        unsigned n;
        const char* saved;
    } cases[] = {
        {"svar-uferdig-2026-12-15-1432.txt", 0, "svar-lagret-2026-12-15-1432.txt"},
        {"svar-uferdig-2026-12-15-1432.txt", 1, "svar-lagret-2026-12-15-1432-2.txt"},
        {"svar-uferdig-2026-12-15-1432-3.txt", 0, "svar-lagret-2026-12-15-1432.txt"},
        {"svar-uferdig-2026-12-15-1432-3.txt", 9, "svar-lagret-2026-12-15-1432-10.txt"},
        {"SVAR-UFERDIG-2026-12-15-1432-2.TXT", 0, "svar-lagret-2026-12-15-1432.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(savedQuizLogName(c.unfinished, c.n), c.saved) << c.unfinished << " " << c.n;
    }
}

// The newest is the one written last, whatever its name says; a tie goes to the greater name,
// files of other forms are never named, and neither is a log that another run still writes.
TEST(AnswerLog, UnfinishedNewestFirst) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(unfinishedNewestFirst({}, false), Names{});
    EXPECT_EQ(unfinishedNewestFirst({{"svar.txt", 90}, {"svar-uferdig-kopi.txt", 80}}, false),
              Names{});
    EXPECT_EQ(unfinishedNewestFirst({{"svar-uferdig-2026-12-15-1432.txt", 20},
                                     {"svar-uferdig-2026-01-01-0000.txt", 30},
                                     {"svar.txt", 99}},
                                    false),
              (Names{"svar-uferdig-2026-01-01-0000.txt", "svar-uferdig-2026-12-15-1432.txt"}));
    EXPECT_EQ(unfinishedNewestFirst({{"svar-uferdig-2026-12-15-1432-2.txt", 30},
                                     {"svar-uferdig-2026-12-15-1432-10.txt", 30},
                                     {"svar-uferdig-2026-12-15-1432.txt", 10}},
                                    false),
              (Names{"svar-uferdig-2026-12-15-1432-2.txt", "svar-uferdig-2026-12-15-1432-10.txt",
                     "svar-uferdig-2026-12-15-1432.txt"}));
    // Live logs are passed over, the newest among them included; none but live ones: none.
    EXPECT_EQ(unfinishedNewestFirst({{"svar-uferdig-2026-12-15-1432.txt", 10},
                                     {"svar-uferdig-2026-12-15-1433.txt", 50, true},
                                     {"svar-uferdig-2026-12-15-1431.txt", 30}},
                                    false),
              (Names{"svar-uferdig-2026-12-15-1431.txt", "svar-uferdig-2026-12-15-1432.txt"}));
    EXPECT_EQ(unfinishedNewestFirst({{"svar-uferdig-2026-12-15-1433.txt", 50, true}}, false),
              Names{});
    // A name in capitals counts only where the system ignores case.
    std::vector<files::Found> capitals = {{"SVAR-UFERDIG-2026-12-15-1432.TXT", 50},
                                          {"svar-uferdig-2026-12-15-1432.txt", 10}};
    EXPECT_EQ(unfinishedNewestFirst(capitals, false), Names{"svar-uferdig-2026-12-15-1432.txt"});
    EXPECT_EQ(unfinishedNewestFirst(capitals, true),
              (Names{"SVAR-UFERDIG-2026-12-15-1432.TXT", "svar-uferdig-2026-12-15-1432.txt"}));
}

}  // namespace
