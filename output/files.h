// Replacing a file in the current folder whole, as the platform allows.
//
// The new bytes go to a fresh temporary file beside the file being replaced; only when they are
// all on the disk is the temporary file renamed over it. Whatever fails on the way, the old file
// stays exactly as it was and the temporary file is removed; so it is when the program is told
// to end (Ctrl+C, a termination signal, the console window closed) while that file exists.
//
// Where the folder may not be written but the file may, there can be no temporary file: the
// file is then written in place, as a last resort, and a failure part-way leaves it incomplete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace files {

// 0 for success; otherwise the system's error code (errno, or GetLastError on Windows), or
// isDirectory.
using Code = int64_t;
constexpr Code isDirectory = -1;

// The system's code for running out of memory (ENOMEM, ERROR_NOT_ENOUGH_MEMORY), for a save that
// could not get the memory it needed.
extern const Code outOfMemory;

// One file being replaced. Its fields belong to the platform's implementation.
struct Replacement {
    std::string target;  // the file that is replaced: the name given, or where its link points
    std::string temp;    // the temporary file; empty until it has been created
    intptr_t handle = -1;
    // Written under its name, not replaced: a device or pipe, or a file in a folder that may not
    // be written.
    bool direct = false;
    size_t unsynced = 0;  // bytes written since the system was last asked to send them to disk
};

// Finds the file to replace (following a symbolic link on POSIX), checks that it may be
// written, and creates the temporary file with the old file's permission bits, and its owner
// and group where the system allows. If the folder refuses the temporary file but the file
// itself may be written, opens that instead and cuts it to zero. A failure here is a failure to
// open the file, and leaves nothing behind: no temporary file, no open handle.
Code beginReplace(std::string_view name, Replacement& file);

// Appends all of the bytes to the temporary file (or to the file itself, when written directly).
Code writeBytes(Replacement& file, std::string_view bytes);

// Flushes the temporary file to the disk, closes it, renames it over the target and gets the
// rename to the disk too (a folder flush on POSIX, a write-through rename on Windows), so that
// the new file survives a crash. Once the rename has gone through the new file is in place, and
// nothing later is reported as a failure: a folder that cannot be flushed is left as it is.
Code finishReplace(Replacement& file);

// After a failure: closes and removes the temporary file; the target is untouched.
void abandonReplace(Replacement& file);

// The system's message for a code, without a trailing line end.
std::string describe(Code code);

}  // namespace files
