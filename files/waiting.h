// How the file layer waits out another program's passing hold (a scanner that has a file open
// for a moment, another run's turn in the folder): the same steps on every system, each
// system's own calls inside them.
#pragma once

#include <algorithm>

#include "files/files.h"

namespace files {

// Sleeps for `milliseconds` (files_posix.cpp, files_win32.cpp).
void sleepFor(unsigned milliseconds);

// Tries `attempt()`, which returns 0 or the system's code, again while `held(code)` says that
// another program holds what it needs: with growing pauses, 10 ms doubled up to 250 ms, until
// about two seconds have passed, after which the failure counts. `tell()` is called once, when
// the wait has lasted half a second, for a person who would otherwise see nothing happen.
// Returns the last try's code.
template <class Attempt, class Held, class Tell>
Code waitWhileHeld(Attempt attempt, Held held, Tell tell) {
    unsigned waited = 0;
    bool told = false;
    for (unsigned pause = 10;; pause = std::min(pause * 2, 250u)) {
        Code code = attempt();
        if (!held(code) || waited >= 2000) return code;
        if (waited >= 500 && !told) {
            tell();
            told = true;
        }
        sleepFor(pause);
        waited += pause;
    }
}

}  // namespace files
