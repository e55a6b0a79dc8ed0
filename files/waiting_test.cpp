#include "files/waiting.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "files/files_memory.h"

namespace {

constexpr files::Code held = 32;    // a code that `held` takes for another program's hold
constexpr files::Code refused = 5;  // one that it does not

// A file that another program holds for a number of tries, then lets go (or never does): the
// pauses grow from 10 ms to 250 ms, the wait is told once it has lasted half a second, and it is
// given up after about two seconds, with the code of the last try.
TEST(WaitWhileHeld, GrowingPausesToldOnceGivenUpAfterTwoSeconds) {
    const std::vector<unsigned> all = {10, 20, 40, 80, 160, 250, 250, 250, 250, 250, 250, 250};
    const struct {
        const char* name;
        int heldTries;  // the tries refused as held before one that gives `last`; -1: all of them
        files::Code last;
        files::Code code;
        size_t pauses;  // how many of `all`
        bool told;
    } cases[] = {
        {"free at once", 0, 0, 0, 0, false},
        {"refused otherwise at once", 0, refused, refused, 0, false},
        {"let go within a moment", 3, 0, 0, 3, false},
        {"let go after the wait is told", 7, 0, 0, 7, true},
        {"refused otherwise after a wait", 2, refused, refused, 2, false},
        {"held for good", -1, 0, held, all.size(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memoryPauses().clear();
        int tries = 0;
        int tellings = 0;
        unsigned waitedWhenTold = 0;
        files::Code code = files::waitWhileHeld(
            [&] {
                ++tries;
                return c.heldTries < 0 || tries <= c.heldTries ? held : c.last;
            },
            [](files::Code code) { return code == held; },
            [&] {
                ++tellings;
                waitedWhenTold = std::accumulate(memoryPauses().begin(), memoryPauses().end(), 0u);
            });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(memoryPauses(), std::vector<unsigned>(all.begin(), all.begin() + c.pauses));
        EXPECT_EQ(tries, static_cast<int>(c.pauses) + 1);
        EXPECT_EQ(tellings, c.told ? 1 : 0);
        if (c.told) {
            EXPECT_GE(waitedWhenTold, 500u);
            EXPECT_LT(waitedWhenTold, 750u);
        }
    }
    memoryPauses().clear();
}

}  // namespace
