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

// Whether this system's file names are the same whatever the case of their letters (Windows):
// SVAR-UFERDIG-....TXT is then an unfinished log too.
extern const bool namesIgnoreCase;

// Creates the file `name`, which must not exist yet: another file of that name, whatever it
// holds, is never opened or cut. `exists` tells that case apart from every other failure. The
// file is held as in use while it is open (an advisory lock on POSIX; on Windows others may
// read it but neither write nor remove it), so that another run sees it as live (inUse).
Code createNew(std::string_view name, intptr_t& handle, bool& exists);

// Whether another running program holds the file `name` as createNew holds a log: one that it
// still writes. A file that cannot be looked at is not held.
bool inUse(std::string_view name);

// Sends what was written to the disk; the file stays open, and held.
Code sync(intptr_t handle);

// Cuts the file back to its first `length` bytes.
Code cutBack(intptr_t handle, uint64_t length);

// Closes the file; closing a file that is not open does nothing.
void close(intptr_t& handle);

// Removes the file; a failure leaves it, and is not reported.
void remove(std::string_view name);

// The names of the files in the current folder whose names start with `prefix` and end with
// `suffix` (whatever the case of their letters, where namesIgnoreCase), with the time each was last
// written (any scale; later is larger).
struct Found {
    std::string name;
    int64_t written = 0;
    bool inUse = false;  // another running program writes it (see inUse)
};
std::vector<Found> findFiles(std::string_view prefix, std::string_view suffix);

// How the author goes on with an answer file on this system, for the notice that names one.
std::string resumeHint(std::string_view name);

}  // namespace logfiles
