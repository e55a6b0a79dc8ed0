// Replacing a file in the current folder whole, as the platform allows.
//
// The new bytes go to a fresh temporary file beside the file being replaced; only when they are
// all on the disk is the temporary file renamed over it. Whatever fails on the way, the old file
// stays exactly as it was and the temporary file is removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace files {

// 0 for success; otherwise the system's error code (errno, or GetLastError on Windows), or
// isDirectory.
using Code = int64_t;
constexpr Code isDirectory = -1;

// One file being replaced. Its fields belong to the platform's implementation.
struct Replacement {
    std::string target;  // the file that is replaced: the name given, or where its link points
    std::string temp;    // the temporary file; empty until it has been created
    intptr_t handle = -1;
    bool direct = false;  // a device or pipe under the name is written in place, not replaced
    uint32_t mode = 0;
    size_t unsynced = 0;  // bytes written since the system was last asked to send them to disk
};

// Finds the file to replace (following a symbolic link on POSIX), checks that it may be
// written, and creates the temporary file. A failure here is a failure to open the file, and
// leaves nothing behind: no temporary file, no open handle.
Code beginReplace(std::string_view name, Replacement& file);

// Appends all of the bytes to the temporary file.
Code writeBytes(Replacement& file, std::string_view bytes);

// Flushes the temporary file to the disk, closes it, renames it over the target and gets the
// rename to the disk too (a folder flush on POSIX, a write-through rename on Windows), so that
// the new file survives a crash.
Code finishReplace(Replacement& file);

// After a failure: closes and removes the temporary file; the target is untouched.
void abandonReplace(Replacement& file);

// The system's message for a code, without a trailing line end.
std::string describe(Code code);

}  // namespace files
