/*
 * Checks the names built for temporary files and the owner read back from them. Tables pair inputs
 * with expected results, and a last check feeds a built name straight to the reader, which holds
 * the two functions to one format.
 */
#include "files/temp_name.h"

#include <gtest/gtest.h>

TEST(TempName, StandsHiddenBesideItsTarget) {
    struct Case {
        const char* target;
        const char* name;
    };
    // The last target has its slash at index 0: its folder part is "/" alone, not empty.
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
    // Two processes on the same attempt must not meet in one name either.
    EXPECT_NE(tempName("config.js", 7, 1), tempName("config.js", 8, 1));
}

TEST(TempName, OwnerReadBackFromTheProgramsOwnNamesOnly) {
    struct Case {
        const char* file;
        const char* target;
        std::optional<unsigned long> owner;
    };
    // The name ending in ".bak" passes every step but the last, where ".tmp.bak" is left instead
    // of ".tmp".
    const Case cases[] = {
        {".config.js.4242-0.tmp", "config.js", 4242},
        {".bildeliste.txt.17-12.tmp", "bildeliste.txt", 17},
        {".bildeliste.txt.17-12.tmp", "config.js", std::nullopt},
        {"config.js.4242-0.tmp", "config.js", std::nullopt},  // not hidden: not ours
        {".config.js.4242-0.tmp.bak", "config.js", std::nullopt},
        {".config.js.4242.tmp", "config.js", std::nullopt},  // no attempt
        {".config.js.-0.tmp", "config.js", std::nullopt},    // no process
        {".config.js.42a-0.tmp", "config.js", std::nullopt},
        {".config.js.12345678901-0.tmp", "config.js", std::nullopt},  // no process has it
        {".config.js", "config.js", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tempOwner(c.file, c.target), c.owner) << c.file << " for " << c.target;
    EXPECT_EQ(tempOwner(tempName("config.js", 31337, 5), "config.js"), 31337u);
}
