/*
 * Pins down the exact spelling of the names, and that another attempt or process number changes
 * them.
 */
#include "output/temp_name.h"

#include <gtest/gtest.h>

TEST(TempName, StandsHiddenBesideItsTarget) {
    struct Case {
        const char* target;
        const char* name;
    };
    // In the last case the only slash stands at index 0, so the folder part is that slash alone.
    const Case cases[] = {
        {"config.js", ".config.js.4242-0.tmp"},
        {"quiz/config.js", "quiz/.config.js.4242-0.tmp"},
        {"/home/lærer/quiz/bildeliste.txt", "/home/lærer/quiz/.bildeliste.txt.4242-0.tmp"},
        {"/config.js", "/.config.js.4242-0.tmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tempName(c.target, 4242, 0), c.name) << c.target;
}

TEST(TempName, EachAttemptTakesAnotherName) {
    EXPECT_EQ(tempName("config.js", 7, 3), ".config.js.7-3.tmp");
    EXPECT_NE(tempName("config.js", 7, 1), tempName("config.js", 7, 2));
    EXPECT_NE(tempName("config.js", 7, 1), tempName("config.js", 8, 1));
}
