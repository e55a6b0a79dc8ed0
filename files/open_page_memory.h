// The browser in memory, for tests and fuzzing that run the dialogue in-process: nothing is
// started, and every page asked for is noted.
#pragma once

#include <string>
#include <vector>

// The names given to openPage, in order. Tests may clear it between runs.
std::vector<std::string>& pagesOpened();
