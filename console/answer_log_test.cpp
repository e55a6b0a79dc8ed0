#include "console/answer_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name carries the local time of the start, padded, and a try number from the second try on;
// only names of that form count as unfinished logs.
TEST(AnswerLog, NamesAndTheirForm) {
    LocalTime start{2026, 3, 5, 9, 7, 59};
    EXPECT_EQ(unfinishedLogName(start, 1), "svar-uferdig-2026-03-05-0907.txt");
    EXPECT_EQ(unfinishedLogName(start, 2), "svar-uferdig-2026-03-05-0907-2.txt");
    EXPECT_EQ(unfinishedLogName(start, 12), "svar-uferdig-2026-03-05-0907-12.txt");

    const struct {
        const char* name;
        bool unfinished;
    } cases[] = {
        {"svar-uferdig-2026-12-15-1432.txt", true},
        {"svar-uferdig-2026-12-15-1432-3.txt", true},
        {"svar.txt", false},
        {"svar-uferdig-2026-12-15-143.txt", false},
        {"svar-uferdig-2026-12-15-1432-.txt", false},
        {"svar-uferdig-2026-12-15-1432-x.txt", false},
        {"svar-uferdig-2026-12-15-1432.txt.bak", false},
        {"svar-uferdig-2026_12-15-1432.txt", false},
        {"Svar-uferdig-2026-12-15-1432.txt", false},
        {"svar-uferdig-kopi.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUnfinishedLogName(c.name), c.unfinished) << c.name;
    // Every name that the program gives is one that it recognises again.
    for (int attempt : {1, 2, 10, 100}) {
        std::string name = unfinishedLogName({2026, 12, 31, 23, 59, 59}, attempt);
        EXPECT_TRUE(isUnfinishedLogName(name)) << name;
    }
}

// The newest is the one written last, whatever its name says; a tie goes to the greater name,
// and files of other forms are never named.
TEST(AnswerLog, NewestUnfinished) {
    EXPECT_EQ(newestUnfinished({}), "");
    EXPECT_EQ(newestUnfinished({{"svar.txt", 90}, {"svar-uferdig-kopi.txt", 80}}), "");
    EXPECT_EQ(newestUnfinished({{"svar-uferdig-2026-12-15-1432.txt", 20},
                                {"svar-uferdig-2026-01-01-0000.txt", 30},
                                {"svar.txt", 99}}),
              "svar-uferdig-2026-01-01-0000.txt");
    EXPECT_EQ(newestUnfinished({{"svar-uferdig-2026-12-15-1432-2.txt", 30},
                                {"svar-uferdig-2026-12-15-1432-10.txt", 30},
                                {"svar-uferdig-2026-12-15-1432.txt", 10}}),
              "svar-uferdig-2026-12-15-1432-2.txt");
}

}  // namespace
