// The disk work of the answer log (console/answer_log.h): plain files in the current folder,
// created new, written a line at a time, renamed and removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/files.h"

namespace logfiles {

// 0 for success; otherwise the system's code, as the file layer has it (files::describe gives
// its text). Writing a line and renaming the log over svar.txt are the file layer's
// files::writeAll and files::renameOver.
using files::Code;

// Creates the file `name`, which must not exist yet: another file of that name, whatever it
// holds, is never opened or cut. `exists` tells that case apart from every other failure.
Code createNew(std::string_view name, intptr_t& handle, bool& exists);

// Sends what was written to the disk and closes the file; closing a file that is not open does
// nothing.
Code finish(intptr_t& handle);
void close(intptr_t& handle);

// Removes the file; a failure leaves it, and is not reported.
void remove(std::string_view name);

// The names of the files in the current folder whose names start with `prefix` and end with
// `suffix`, with the time each was last written (any scale; later is larger).
struct Found {
    std::string name;
    int64_t written = 0;
};
std::vector<Found> findFiles(std::string_view prefix, std::string_view suffix);

// How the author goes on with an answer file on this system, for the notice that names one.
std::string resumeHint(std::string_view name);

}  // namespace logfiles
