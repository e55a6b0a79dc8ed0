// Replacing files in the current folder whole, as the platform allows.
//
// The new bytes of each file go to a fresh temporary file beside it and are sent to the disk;
// only when every file of the save is written that way are the temporary files renamed over the
// old ones, one right after the other. Whatever fails before the renames, every old file stays
// exactly as it was and every temporary file is removed; so it is when the program is told to
// end (Ctrl+C, a termination signal, the console window closed) while a temporary file exists.
// Told to end during the renames, the program first finishes them.
//
// Where the folder may not be written but the file may, there can be no temporary file: the
// file is then written in place, as a last resort, and a failure part-way leaves it incomplete.
// Every file of the save is begun (checked, and opened without being cut) before the first byte
// of any is written, so that a file that cannot be opened leaves all of them old.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// 0 for success; otherwise the system's error code (errno, or GetLastError on Windows), or
// isDirectory.
using Code = int64_t;
constexpr Code isDirectory = -1;
// Ctrl+C, Ctrl+Break or a signal that ends the program came before the renames: the temporary
// files are gone and every old file stays. Only where the run goes on to say so (a dialogue at
// a Windows console) is this returned; elsewhere the program has ended by then.
constexpr Code stopped = -2;

// The system's code for running out of memory (ENOMEM, ERROR_NOT_ENOUGH_MEMORY), for a save that
// could not get the memory it needed.
extern const Code outOfMemory;

// One file being replaced. Its fields belong to the platform's implementation.
struct Replacement {
    // The name given to beginReplace, for a failure's error line: a name that outlives the save
    // (the quiz files' and svar.txt's are constants).
    std::string_view name;
    std::string target;  // the file that is replaced: the name given, or where its link points
    intptr_t handle = -1;
    // Written directly under its own name, with no temporary file to rename: a device or pipe,
    // or, as a last resort, a file in a folder that takes no new file.
    bool direct = false;
    bool cutFirst = false;    // written directly: cut to zero before the first byte is written
    size_t unsynced = 0;      // bytes written since the system was last asked to send them
    uint32_t attributes = 0;  // Windows: the attributes that the new file is to have
};

// Called once by a person waiting at a console for each file that another program holds for
// longer than a moment, with the file's name, while the save waits for it to be let go.
using WaitNotice = void (*)(std::string_view name);

// Who watches a save from a console, as the run found the console at its start.
struct Watch {
    WaitNotice notice = nullptr;  // null where nobody reads the screen
    // Standard input is a console: Ctrl+C and Ctrl+Break during a save go on to the dialogue,
    // which takes them as the end of its input, rather than end the program (Windows).
    bool breaksEndInput = false;
};

// Waits for this run's turn to save in the current folder: two runs in one folder take turns
// for a whole save (both quiz files and svar.txt), so that the three files are always of one
// run. The turn is held without a new file in the folder (a lock on the folder on POSIX, a
// named object on Windows). Another run's turn is waited for as a held file is, for about 2
// seconds, `notice` told after half a second; then the code of a held file is returned. A folder
// that cannot be locked has no turns, and gives 0.
Code takeTurn(WaitNotice notice);

// Lets the next run take its turn.
void endTurn();

// Opens a save of files in the current folder, before the first beginReplace: from here on an
// ending event or signal abandons the save (see `stopped`). Removes what killed runs of this
// program left in the folder: temporary files of its own naming whose process no longer runs.
void beginSave(const Watch& watch);

// Closes the save, after commitReplaces or abandonReplace: ending events do what they did before.
void endSave();

// Finds the file to replace (following a symbolic link on POSIX), checks that it may be
// written, and creates the temporary file with the old file's permission bits, and its owner
// and group where the system allows. If the folder refuses the temporary file but the file
// itself may be written, opens that instead and cuts it to zero. A failure here is a failure to
// open the file, and leaves nothing behind: no temporary file, no open handle.
Code beginReplace(std::string_view name, Replacement& file);

// Appends all of the bytes to the temporary file (or to the file itself, when written directly).
Code writeReplace(Replacement& file, std::string_view bytes);

// Writes all of the bytes to a file open for writing (a replacement's, the answer log's, or a
// standard stream; on Windows one that is no console), in as few calls as the system allows. Once
// it returns, the bytes are the system's: a program killed then does not lose them.
Code writeAll(intptr_t handle, std::string_view bytes);

// Sends what was written to the disk. A file written directly is then closed and complete; a
// temporary file waits for commitReplaces (on Windows it stays open until it is renamed or removed,
// so that no other program can take it and hold up either).
Code flushReplace(Replacement& file);

// Why a save of files failed: the one fact that the error line, the second try and the words
// after it are made from (the dialogue words it).
struct Failure {
    std::string_view operation;  // "open" or "write", as the error line says it
    std::string_view file;       // the name that the file was begun under (beginReplace)
    // The system's code, isDirectory, outOfMemory, or stopped (nothing to try again); 0 when
    // nothing failed.
    Code code = 0;
    // The files before `file` are new, and could not be put back to their old: a pair that
    // does not belong together.
    bool split = false;
};

// A file renamed at once after the last rename of a commit, in the same breath: the answer log
// of a quiz, which from then on is that of a saved quiz, and says so by its name. It takes the
// first of its names that no file has (renameHeld): no file is ever replaced by it.
struct FollowingRename {
    std::string from;
    intptr_t handle = -1;  // `from` as this run holds it open (createNew, holdExisting), or -1
    // Its name at the n-th try (n = 0, 1, ...; see firstFreeName).
    std::string (*nameFor)(std::string_view from, unsigned n) = nullptr;
    std::string to;     // the name that it took
    bool done = false;  // whether it went through
    Code code = 0;      // why not, if it did not
};

// The rename of `following` (commitReplaces calls it): the first free name of its nameFor.
void renameFollowing(FollowingRename& following);

// Renames the temporary file of each replacement, finished already, over its target, in order,
// and gets the renames to the disk too. First every target is checked for what its rename needs
// (on Windows: that no other program has it open), with the usual waits; a target that will not
// be replaced fails the save before any rename. The first target's old file is kept reachable
// under a temporary name until the last rename is done: if a later rename fails, it is put
// back, so that every file is old again. A signal or console event that would end the program
// waits until that is done. Returns the failure, if any: a "write" of the file whose rename
// failed, split when the files before it stayed new (the put-back failed too). The temporary
// files still there are for abandonReplace. Once the renames have gone through, nothing later
// is reported as a failure: a folder that cannot be flushed is left as it is.
// `following`, if any, is renamed right after the last rename, before anything else is done.
Failure commitReplaces(std::span<Replacement> files, FollowingRename* following = nullptr);

// After a failure: closes and removes the temporary file, if there still is one; the target is
// untouched. Does nothing for a replacement that was never begun or is done.
void abandonReplace(Replacement& file);

// Replaces the file `name` in the current folder with `bytes`, whole or not at all, as a save
// of one file: beginSave, beginReplace, writeReplace, flushReplace, commitReplaces, endSave.
// Returns 0 or the code of the failure.
Code replaceWhole(std::string_view name, std::string_view bytes, const Watch& watch);

// --- Plain files: the answer log's ---------------------------------------------------------

// Whether this system's file names are the same whatever the case of their letters (Windows):
// SVAR-UFERDIG-....TXT is then an unfinished log too.
extern const bool namesIgnoreCase;

// Creates the file `name`, which must not exist yet: another file of that name, whatever it
// holds, is never opened or cut. `exists` tells that case apart from every other failure. The
// file is held while it is open (an advisory lock on POSIX; on Windows others may read it,
// sharing its removal, but neither write nor remove it), so that another run sees it as in use
// (inUse). On Windows the handle may rename and remove the file (renameHeld, removeHeld), which
// nothing else that has it open can then hold up.
Code createNew(std::string_view name, intptr_t& handle, bool& exists);

// Holds the existing file `name` as createNew holds a new one, for reading: the unfinished log
// that this run took over. False (and `handle` -1) where another running program holds it, or
// it cannot be opened.
bool holdExisting(std::string_view name, intptr_t& handle);

// Whether another running program holds the file `name` as createNew holds it: a log that it
// still writes. A file that cannot be looked at is not held.
bool inUse(std::string_view name);

// Sends what was written to the file `handle` to the disk; the file stays open, and held.
Code syncFile(intptr_t handle);

// Cuts the file back to its first `length` bytes.
Code cutBack(intptr_t handle, uint64_t length);

// Closes the file and sets `handle` to -1; a handle of -1 is left alone.
void closeFile(intptr_t& handle);

// Gives the file `from`, open here as `handle` (createNew, holdExisting) or not open here (-1),
// the name `to`, which no file may have: a file under it is never replaced (`taken` then). The
// file stays held. A file not open here, which another program holds for a moment, is tried
// again as the save tries a held file.
Code renameHeld(intptr_t handle, std::string_view from, std::string_view to, bool& taken);

// Removes the file `name`, open here as `handle` or not open here (-1), and closes the handle.
// A file not open here that another program holds is tried again as the save tries a held
// file. A failure leaves the file, and is returned.
Code removeHeld(intptr_t& handle, std::string_view name);

// Removes the file `name`; a failure leaves it, and is not reported.
void removeFile(std::string_view name);

// The files (not folders) in the current folder whose names start with `prefix` and end with
// `suffix` (whatever the case of their letters, where namesIgnoreCase), with the time each was
// last written (any scale; later is larger).
struct Found {
    std::string name;
    int64_t written = 0;
    bool inUse = false;  // another running program writes it (see inUse)
};
std::vector<Found> findFiles(std::string_view prefix, std::string_view suffix);

// The names of the files (not folders) in the current folder, in the order of their bytes; none
// where the folder cannot be read. Nothing is opened: the quiz's pictures and its page, looked
// at for the author, may be another program's at the moment.
std::vector<std::string> fileNames();

// --- Shared by every platform ------------------------------------------------------------------

// How many numbered names a new file tries before the failure counts: another file may have
// the name (a run started in the same minute, a temporary file that another program still has).
constexpr unsigned nameTries = 100;

// Calls `create(n, taken)` for n = 0, 1, 2, ... until it returns 0 or a failure that is not a
// name already taken (`taken` false), at most nameTries times. Returns the last code.
template <class Create>
Code firstFreeName(Create create) {
    Code code = 0;
    for (unsigned n = 0; n < nameTries; ++n) {
        bool taken = false;
        code = create(n, taken);
        if (!code || !taken) break;
    }
    return code;
}

// The system's text for a code, or "is a directory" for isDirectory.
std::string reasonText(Code code);

// The error text of a failed file call: "<operation> <name>: <the system's text>", e.g.
// "open config.js: Permission denied" ("is a directory" for isDirectory).
std::string failureText(std::string_view operation, std::string_view name, Code code);

// Reads the whole file `name` into `bytes`: a file named on the command line, read at the start
// and closed again, so that the run holds no file open that a save may want to replace. Returns 0,
// the system's code, or isDirectory for a folder.
Code readWhole(std::string_view name, std::string& bytes);

// readWhole of a file that another program may hold for a moment (on Windows: a scanner, a
// cloud-sync tool, an editor that keeps it open), waited for as a save waits for a held file:
// about 2 seconds, `notice` (if any) told once after half a second. Where no program holds a
// file against reading (POSIX), it is readWhole.
Code readWholeWaiting(std::string_view name, std::string& bytes, WaitNotice notice);

// Whether a failed call's code says that another program holds the file (a sharing or lock
// violation on Windows), or that no file stands under the name.
bool isHeld(Code code);
bool isMissing(Code code);

// Whether a file (not a folder) stands under `name`.
bool isFile(std::string_view name);

// The current folder, as the system names it (for the line that tells where the files went).
std::string currentFolder();

// The system's message for a code, without a trailing line end.
std::string describe(Code code);

}  // namespace files
