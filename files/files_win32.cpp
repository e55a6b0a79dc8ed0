#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "files/files.h"
#include "files/temp_name.h"
#include "files/temp_record.h"
#include "files/waiting.h"
#include "files/wide_win32.h"
#include "text/decimal.h"
#include "text/fold_case.h"

namespace files {

const Code outOfMemory = ERROR_NOT_ENOUGH_MEMORY;

namespace {

HANDLE handleOf(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The message of one language, or nothing if the system has none in it.
std::string message(DWORD code, DWORD language) {
    wchar_t* text = nullptr;
    DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (size == 0 || text == nullptr) return {};
    std::wstring_view view(text, size);
    // System messages end in CR LF, sometimes after a blank; the error line has its own end.
    while (!view.empty() && (view.back() == L'\r' || view.back() == L'\n' || view.back() == L' ')) {
        view.remove_suffix(1);
    }
    std::string bytes = toUtf8(view);
    LocalFree(text);
    return bytes;
}

// --- Files that another program holds for a moment ----------------------------------------
//
// A virus scanner, a cloud-sync tool or an indexer opens a file that has just appeared or
// changed, often without sharing it, and lets it go within a moment. A call refused for that
// reason is tried again with growing waits for about two seconds before its failure counts. Only
// a refusal that passes is waited on: a sharing or lock violation, and a name waiting to be
// deleted while another program still has it open. Access denied by the file's or the folder's
// permissions is no passing state, nor is a file marked read-only (refused before any such call):
// those are reported at once, as what they are.

// The system's own status of the last failed call: a name that waits to be deleted is refused as
// access denied, like a permission, and only this status tells the two apart.
constexpr DWORD deletePending = 0xC0000056;  // STATUS_DELETE_PENDING
DWORD lastStatus() {
    using Reader = DWORD(WINAPI*)();
    static const auto read = reinterpret_cast<Reader>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetLastNtStatus")));
    return read != nullptr ? read() : 0;
}

// Called right after the refused call, before any other call can change the status.
bool heldByAnother(DWORD code) {
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
        code == ERROR_DELETE_PENDING) {
        return true;
    }
    return code == ERROR_ACCESS_DENIED && lastStatus() == deletePending;
}

// Closing the console window gives the program about five seconds before Windows ends it. From
// the close on, the waits stop this long after it, so that the save is done (both files new, or
// both put back) and the temporary files removed before then; putting the old file back, which
// keeps the pair together, may wait a little longer than the rest.
constexpr ULONGLONG closeBudget = 2500;
constexpr ULONGLONG putBackBudget = 3500;
std::atomic<ULONGLONG> closedAt{0};

bool pastCloseBudget(ULONGLONG budget) {
    ULONGLONG closed = closedAt.load();
    return closed != 0 && GetTickCount64() - closed >= budget;
}

// --- The save and the console's events ------------------------------------------------------
//
// Ctrl+C, Ctrl+Break or closing the console window at any moment of a save before the renames,
// waits included, abandons it: every temporary file is removed and the old files stay. Where
// standard input is a console, Ctrl+C and Ctrl+Break then go on to the dialogue's own handler,
// and the save, which sees that it was stopped at its next step, ends the run as those keys end
// it anywhere in the dialogue (with its message, and the wait for Enter in a window of its
// own). Anywhere else, and for a closed window, the handler ends the program itself, with
// TerminateProcess: ExitProcess would run the libraries' detach code on the handler's thread
// while the main thread may hold one of their locks.
//
// The console calls its handlers on a thread of its own, so the record of the temporary files
// and the stage of the save change under a lock, which the save also holds while it renames
// the files into place: an event that comes then waits until both are in place (or both put
// back), and goes on as if no save had been under way. The handler is registered for the whole
// save, and being registered last it comes before the dialogue's own. It is registered and
// removed outside the lock, for the console may hold its list of handlers while it calls them.

enum class Stage {
    idle,       // no save under way, or its renames are done: events go on as without one
    preparing,  // from the save's start to its renames: an event abandons it
    stopped,    // an event abandoned it; the save returns `stopped` at its next step
};

constinit TempRecord<wchar_t, 1024> recorded;
SRWLOCK recordLock = SRWLOCK_INIT;
Stage stage = Stage::idle;
// Whether Ctrl+C and Ctrl+Break go on to the dialogue, which reads from the console.
bool breaksEndInput = false;
bool watching = false;

// Who hears of long waits, and the files that it has heard of in this save.
WaitNotice waitNotice = nullptr;
std::string noticed[2];

// While one exists, the console's events that end the program are deferred: they go on when it
// goes.
struct DeferredEndings {
    DeferredEndings() { AcquireSRWLockExclusive(&recordLock); }
    ~DeferredEndings() { ReleaseSRWLockExclusive(&recordLock); }
    DeferredEndings(const DeferredEndings&) = delete;
    DeferredEndings& operator=(const DeferredEndings&) = delete;
};

// Whether an event has abandoned the save; taken under the lock like everything the handler
// sets.
bool stopRequested() {
    AcquireSRWLockShared(&recordLock);
    bool stopped = stage == Stage::stopped;
    ReleaseSRWLockShared(&recordLock);
    return stopped;
}

// Says once per file and save that it waits for another program.
void noticeWait(const std::string& name) {
    if (waitNotice == nullptr) return;
    for (std::string& each : noticed) {
        if (each == name) return;
        if (each.empty()) {
            each = name;
            waitNotice(name);
            return;
        }
    }
}

// How a call that another program holds up is waited on.
struct Waiting {
    // A step of the save, on this file: an event that abandons the save ends the wait, and a
    // person at the console hears of a wait that lasts more than half a second. Null for the
    // handler and for removing files, where nothing else is to be done while it waits.
    const std::string* file = nullptr;
    ULONGLONG budget = closeBudget;  // how long after a closed window the waits stop
};

// `attempt` returns 0 or the system's code; so does this, or `stopped` for a step of the save
// that an event abandoned. A file read outside a save has `reading` told of a wait once, after
// half a second, with its `name`.
template <class Attempt>
Code retryWhileHeld(Attempt attempt, Waiting how = {}, WaitNotice reading = nullptr,
                    std::string_view name = {}) {
    return waitWhileHeld(
        [&]() -> Code {
            if (how.file != nullptr && stopRequested()) return stopped;
            return attempt();
        },
        [&](Code code) {
            return code != stopped && heldByAnother(static_cast<DWORD>(code)) &&
                   !pastCloseBudget(how.budget);
        },
        [&] {
            if (how.file != nullptr) noticeWait(*how.file);
            if (reading != nullptr) reading(name);
        });
}

// Removes a file, or renames one over another in one step (returning only once the rename is
// on the disk), waiting out another program's passing hold. 0 or the system's code.
Code removeWaiting(const wchar_t* name, ULONGLONG budget = closeBudget) {
    return retryWhileHeld([&]() -> DWORD { return DeleteFileW(name) ? 0 : GetLastError(); },
                          {nullptr, budget});
}
Code moveOverWaiting(const wchar_t* from, const wchar_t* to, ULONGLONG budget = closeBudget) {
    return retryWhileHeld(
        [&]() -> DWORD {
            return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                       ? 0
                       : GetLastError();
        },
        {nullptr, budget});
}

BOOL WINAPI stopSave(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    // Taken before the lock, which the renames may hold: from now on their waits are short.
    if (event == CTRL_CLOSE_EVENT) closedAt.store(GetTickCount64());
    // Waits while the files are being renamed into place.
    AcquireSRWLockExclusive(&recordLock);
    if (stage != Stage::preparing) {
        ReleaseSRWLockExclusive(&recordLock);
        return FALSE;  // nothing to abandon: the event goes on to the other handlers
    }
    for (const auto& temp : recorded.places) {
        // Ours are open with sharing for deletion, so each goes when its handle is closed, at
        // the latest when the process ends.
        if (temp.owner != nullptr) {
            removeWaiting(temp.name);
        }
    }
    forgetAll(recorded);
    stage = Stage::stopped;
    bool dialogueGoesOn = event != CTRL_CLOSE_EVENT && breaksEndInput;
    ReleaseSRWLockExclusive(&recordLock);
    if (dialogueGoesOn) return FALSE;
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// Temporary names are never used twice in a run: a name that a failed try could not remove, or
// that another program still has open, is not tried again.
unsigned nextAttempt = 0;

// Removes the temporary files that killed runs left in the current folder: names of this
// program's own pattern whose process no longer runs. A process that runs keeps its files, even
// if its number was reused; so does one that this user may not look at.
bool processRuns(unsigned long id) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD status = 0;
    bool runs = !GetExitCodeProcess(process, &status) || status == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

// Calls `visit(entry)` for each entry of the current folder whose name matches `pattern` (long
// names and short 8.3 names alike). A folder that cannot be read has no entries.
template <class Visit>
void eachEntry(const std::wstring& pattern, Visit visit) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        visit(entry);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

void removeLeftovers() {
    eachEntry(L".*.tmp", [](const WIN32_FIND_DATAW& found) {
        std::string name = toUtf8(found.cFileName);
        for (std::string_view target : {"config.js", "bildeliste.txt", "svar.txt"}) {
            std::optional<unsigned long> owner = tempOwner(name, target);
            if (owner && *owner != GetCurrentProcessId() && !processRuns(*owner)) {
                DeleteFileW(found.cFileName);
            }
        }
    });
}

// --- Finding the file --------------------------------------------------------------------------

// Checks that the target may be written. `old` tells whether it exists, and with what
// attributes.
Code checkTarget(Replacement& file, bool& exists, DWORD& old) {
    std::wstring target = toWide(file.target);
    old = GetFileAttributesW(target.c_str());
    exists = old != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? 0 : code;
    }
    if (old & FILE_ATTRIBUTE_DIRECTORY) return isDirectory;
    // Windows refuses to write a read-only file and to rename over it; saying so here, as the
    // system says it, keeps the old file and reports the failure as one to open it. (Checked
    // directly because a process that may write anything, such as Wine run by root, would
    // otherwise get through.)
    if (old & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
    // Opening it for writing and deleting tells whether the rename at the end will be allowed:
    // a file that we may not write, or that another program holds open without sharing it, is
    // refused here, before anything has been written.
    return retryWhileHeld(
        [&]() -> DWORD {
            HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (probe == INVALID_HANDLE_VALUE) return GetLastError();
            CloseHandle(probe);
            return 0;
        },
        {&file.target});
}

// Creates the temporary file beside the target, under a name that no other file has. It is
// hidden, for on Windows a leading dot hides nothing. Other programs may read and write it while
// it is open, as with any text file that an editor has open; it may also be deleted, which is
// what the console handler does.
//
// The handle asks for deletion too, and stays open until the file is renamed or removed: while
// it is open, another program (a scanner, a sync tool) can open the file only if it shares
// deletion, so nothing that it does can hold up the rename or the removal. Once closed, the
// file could be taken by a program that shares nothing and holds it for longer than the save
// waits, and it would then be left behind.
Code createTemp(Replacement& file) {
    return firstFreeName([&](unsigned, bool& taken) -> Code {
        std::string temp = tempName(file.target, GetCurrentProcessId(), nextAttempt++);
        std::wstring name = toWide(temp);
        if (name.size() >= std::size(recorded.places[0].name)) {
            return ERROR_FILENAME_EXCED_RANGE;
        }
        DeferredEndings deferred;
        if (stage == Stage::stopped) return stopped;
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD code = GetLastError();
            // Access denied comes from a folder that takes no new file, and also from a name
            // that is still there, waiting to be deleted while another program has it open:
            // only where nothing stands under the name is it the folder's answer.
            taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ||
                    (code == ERROR_ACCESS_DENIED &&
                     (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES ||
                      GetLastError() != ERROR_FILE_NOT_FOUND));
            return code;
        }
        recordTemp(recorded, &file, std::wstring_view(name));
        file.handle = reinterpret_cast<intptr_t>(handle);
        return 0;
    });
}

// The new file gets the old one's marks: hidden, system and not indexed, as the teacher or the
// quiz's author set them. The archive mark is always set, as Windows sets it on any file that
// is written: a backup that goes by it must take the new quiz.
void copyAttributes(Replacement& file, bool exists, DWORD old) {
    constexpr DWORD kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    file.attributes = (exists ? old & kept : 0) | FILE_ATTRIBUTE_ARCHIVE;
}

// The temporary file could not be created because the folder may not be written. Where the file
// itself may be, it is written in place: opened, cut to zero at the first write, and later
// flushed.
bool folderRefused(Code code) {
    return code == ERROR_ACCESS_DENIED;
}

Code openInPlace(Replacement& file) {
    std::wstring target = toWide(file.target);
    HANDLE handle = INVALID_HANDLE_VALUE;
    Code code = retryWhileHeld(
        [&]() -> DWORD {
            handle = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            return handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        },
        {&file.target});
    if (code) return code;
    file.handle = reinterpret_cast<intptr_t>(handle);
    file.direct = true;
    file.cutFirst = true;
    return 0;
}

// Whether the rename over the target may go: on Windows a file that any program has open, with
// any sharing, cannot be replaced. Opening it without sharing anything proves that nobody has
// it open; the usual waits give a scanner its moment.
Code checkReplaceable(const Replacement& file) {
    if (file.direct) return 0;
    std::wstring target = toWide(file.target);
    return retryWhileHeld(
        [&]() -> DWORD {
            HANDLE probe = CreateFileW(target.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
            if (probe == INVALID_HANDLE_VALUE) {
                DWORD code = GetLastError();
                return code == ERROR_FILE_NOT_FOUND ? 0 : code;
            }
            CloseHandle(probe);
            return 0;
        },
        {&file.target});
}

// The first file's old one, kept while the renames go on: a copy under a temporary name, open
// with deletion among its rights as the temporary files are (see createTemp), so that no
// scanner can take it and keep it from being removed. A second name for the same file (a hard
// link) would not do: a scanner that does not share deletion could hold that name, and no
// handle of ours could stop it, for a handle on the old file would itself refuse the rename
// over it.
struct OldAside {
    std::wstring name;  // empty: not kept
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool none = false;  // there was no old file: putting back means removing the new one
};

// Copies what `from` holds to the end of `to`; 0 or the system's code.
DWORD copyBytes(HANDLE from, HANDLE to) {
    char piece[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, piece, sizeof piece, &got, nullptr)) return GetLastError();
        if (got == 0) return FlushFileBuffers(to) ? 0 : GetLastError();
        DWORD done = 0;
        if (!WriteFile(to, piece, got, &done, nullptr)) return GetLastError();
        if (done != got) return ERROR_DISK_FULL;
    }
}

// Keeps the old file of `file` beside it, so that it can be put back if a later rename fails.
// Not kept if that fails (a full disk): the save then goes on, and a split that comes is named.
OldAside setOldAside(const Replacement& file) {
    OldAside aside;
    std::wstring target = toWide(file.target);
    HANDLE old = CreateFileW(target.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE) {
        aside.none = GetLastError() == ERROR_FILE_NOT_FOUND;
        return aside;
    }
    firstFreeName([&](unsigned, bool& taken) -> Code {
        aside.name = toWide(tempName(file.target, GetCurrentProcessId(), nextAttempt++));
        if (aside.name.size() >= std::size(recorded.places[0].name)) {
            return ERROR_FILENAME_EXCED_RANGE;
        }
        aside.handle = CreateFileW(aside.name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (aside.handle != INVALID_HANDLE_VALUE) return 0;
        DWORD code = GetLastError();
        taken = code == ERROR_FILE_EXISTS;
        return code;
    });
    if (aside.handle != INVALID_HANDLE_VALUE) {
        recordTemp(recorded, &oldAsideFile, std::wstring_view(aside.name));
        if (copyBytes(old, aside.handle)) {
            DeleteFileW(aside.name.c_str());
            CloseHandle(aside.handle);
            aside.handle = INVALID_HANDLE_VALUE;
            forgetTemp(recorded, &oldAsideFile);
        }
    }
    CloseHandle(old);
    if (aside.handle == INVALID_HANDLE_VALUE) aside.name.clear();
    return aside;
}

// Where a rename went through and a later one failed, the first file's old one is put back from
// its copy, with the marks that it had (or the new one removed, where there was none). Returns
// whether it was.
bool putBack(const Replacement& first, OldAside& aside) {
    std::wstring target = toWide(first.target);
    if (aside.none) {
        return removeWaiting(target.c_str(), putBackBudget) == 0;
    }
    if (aside.name.empty()) return false;
    SetFileAttributesW(aside.name.c_str(), first.attributes);
    if (moveOverWaiting(aside.name.c_str(), target.c_str(), putBackBudget)) return false;
    CloseHandle(aside.handle);
    aside.handle = INVALID_HANDLE_VALUE;
    aside.name.clear();
    return true;
}

// Removes the copy, if it is still there: removed while still open, it goes when it is closed.
void dropAside(OldAside& aside) {
    if (aside.name.empty()) return;
    removeWaiting(aside.name.c_str());
    CloseHandle(aside.handle);
}

}  // namespace

void sleepFor(unsigned milliseconds) {
    Sleep(milliseconds);
}

void beginSave(const Watch& watch) {
    waitNotice = watch.notice;
    for (std::string& each : noticed)
        each.clear();
    breaksEndInput = watch.breaksEndInput;
    {
        DeferredEndings deferred;
        stage = Stage::preparing;
    }
    if (!watching) {
        watching = true;
        // After the dialogue's handler (console/streams_win32.cpp, registered at the start), so
        // the console calls this one first: the files go before Ctrl+C is handed on to it.
        SetConsoleCtrlHandler(stopSave, TRUE);
    }
    removeLeftovers();
}

void endSave() {
    {
        DeferredEndings deferred;
        stage = Stage::idle;
    }
    if (watching) {
        watching = false;
        SetConsoleCtrlHandler(stopSave, FALSE);
    }
}

Code beginReplace(std::string_view name, Replacement& file) {
    file.name = name;
    if (stopRequested()) return stopped;
    file.target.assign(name);
    bool exists = false;
    DWORD old = 0;
    if (Code code = checkTarget(file, exists, old)) return code;

    if (Code code = createTemp(file)) {
        if (exists && folderRefused(code)) return openInPlace(file);
        return code;
    }
    copyAttributes(file, exists, old);
    return 0;
}

Code writeReplace(Replacement& file, std::string_view bytes) {
    if (stopRequested()) return stopped;
    if (file.cutFirst) {
        if (!SetEndOfFile(handleOf(file.handle))) return GetLastError();
        file.cutFirst = false;
    }
    return writeAll(file.handle, bytes);
}

Code writeAll(intptr_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD done = 0;
        DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(reinterpret_cast<HANDLE>(handle), bytes.data(), size, &done, nullptr)) {
            return GetLastError();
        }
        if (done == 0) return ERROR_DISK_FULL;
        bytes.remove_prefix(done);
    }
    return 0;
}

Code flushReplace(Replacement& file) {
    if (stopRequested()) return stopped;
    if (!FlushFileBuffers(handleOf(file.handle))) return GetLastError();
    // A temporary file stays open until it is renamed or removed (see createTemp).
    if (!file.direct) return 0;
    HANDLE handle = handleOf(file.handle);
    file.handle = -1;
    if (!CloseHandle(handle)) return GetLastError();
    return 0;
}

Failure commitReplaces(std::span<Replacement> files, FollowingRename* following) {
    // Before the renames, and with the events let through: a file that will not be replaced
    // leaves every file old, and Ctrl+C while it waits abandons the save.
    for (Replacement& file : files) {
        if (Code code = checkReplaceable(file)) return {"write", file.name, code};
    }
    DeferredEndings deferred;
    if (stage == Stage::stopped) return {"write", files[0].name, stopped};
    OldAside aside;
    if (files.size() > 1 && !files[0].direct) aside = setOldAside(files[0]);
    Failure failed;
    for (size_t i = 0; i < files.size(); ++i) {
        Replacement& file = files[i];
        if (file.direct) continue;
        const wchar_t* temp = recordOf(recorded, &file)->name;
        std::wstring target = toWide(file.target);
        // Hidden while it was being written, it now takes the marks that the file is to have.
        Code code = SetFileAttributesW(temp, file.attributes) ? 0 : GetLastError();
        if (!code) code = moveOverWaiting(temp, target.c_str());
        if (code) {
            failed = {"write", file.name, code, i > 0 && !putBack(files[0], aside)};
            break;
        }
        CloseHandle(handleOf(file.handle));
        file.handle = -1;
        forgetTemp(recorded, &file);
    }
    if (!failed.code && following != nullptr) renameFollowing(*following);
    dropAside(aside);
    forgetTemp(recorded, &oldAsideFile);
    // Once both are in place, an event that waited goes on as if no save had been under way.
    // After a failure the temporary files that are left are still the handler's to remove.
    if (!failed.code) stage = Stage::idle;
    return failed;
}

void abandonReplace(Replacement& file) {
    // Removed while still open: no other program can have opened it without sharing deletion,
    // so none can keep it; it goes when the handle is closed. One that the handler removed is
    // no longer in the record.
    {
        DeferredEndings deferred;
        if (auto* place = recordOf(recorded, &file)) {
            removeWaiting(place->name);
            place->owner = nullptr;
        }
    }
    if (file.handle != -1) CloseHandle(handleOf(file.handle));
    file.handle = -1;
}

namespace {

HANDLE turn = nullptr;  // the folder's named object, owned while this run has its turn

// The name of the folder's object: the same for every run in the folder, however its path is
// written (a drive letter, a share, a link or a short name), for it is made of what the file
// system itself knows the folder by: its volume's serial number and its file ID. Runs on two
// machines that share one folder each have their own objects, and take no turns.
std::wstring turnName() {
    wchar_t name[80];
    HANDLE folder = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION about;
    bool known = folder != INVALID_HANDLE_VALUE && GetFileInformationByHandle(folder, &about);
    if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
    if (known) {
        swprintf(name, 80, L"Local\\quizkonfig-lagring-%08lx-%08lx%08lx",
                 static_cast<unsigned long>(about.dwVolumeSerialNumber),
                 static_cast<unsigned long>(about.nFileIndexHigh),
                 static_cast<unsigned long>(about.nFileIndexLow));
        return name;
    }
    // A folder that cannot be looked at so: its path, as the system writes it out in full.
    DWORD size = GetFullPathNameW(L".", 0, nullptr, nullptr);
    std::wstring path(size, L'\0');
    DWORD length = GetFullPathNameW(L".", size, path.data(), nullptr);
    path.resize(length < size ? length : 0);
    CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (wchar_t unit : path) {
        hash = (hash ^ static_cast<uint64_t>(unit)) * 1099511628211ull;
    }
    swprintf(name, 80, L"Local\\quizkonfig-lagring-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

Code takeTurn(WaitNotice notice) {
    HANDLE object = CreateMutexW(nullptr, FALSE, turnName().c_str());
    if (object == nullptr) return 0;
    // Another run's turn is waited for as a held file is.
    auto othersTurn = [](Code code) { return code == ERROR_SHARING_VIOLATION; };
    Code code = waitWhileHeld(
        [&]() -> Code {
            // A run that ended without letting go (killed) leaves the turn free: WAIT_ABANDONED.
            DWORD got = WaitForSingleObject(object, 0);
            if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return 0;
            return got == WAIT_TIMEOUT ? ERROR_SHARING_VIOLATION : WAIT_FAILED;
        },
        othersTurn,
        [&] {
            if (notice != nullptr) notice("config.js");
        });
    if (!code) {
        turn = object;
        return 0;
    }
    CloseHandle(object);
    // An object that cannot be waited on gives no turns either.
    return othersTurn(code) ? code : 0;
}

void endTurn() {
    if (turn == nullptr) return;
    ReleaseMutex(turn);
    CloseHandle(turn);
    turn = nullptr;
}

namespace {

// readWhole, its opening tried once, or, `waiting`, waited on with `notice` told.
Code readWholeAs(std::string_view name, std::string& bytes, bool waiting, WaitNotice notice) {
    std::wstring path = toWide(name);
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return isDirectory;
    }
    // Shared with every other program, deletion included, for the moment it is read.
    HANDLE file = INVALID_HANDLE_VALUE;
    auto open = [&]() -> DWORD {
        file = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    };
    Code code = waiting ? retryWhileHeld(open, {}, notice, name) : open();
    if (code) return code;
    char piece[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, piece, sizeof piece, &got, nullptr)) {
            // A pipe whose writer has gone has simply ended.
            DWORD error = GetLastError();
            if (error != ERROR_BROKEN_PIPE) code = error;
            break;
        }
        if (got == 0) break;
        bytes.append(piece, got);
    }
    CloseHandle(file);
    return code;
}

}  // namespace

Code readWhole(std::string_view name, std::string& bytes) {
    return readWholeAs(name, bytes, false, nullptr);
}

Code readWholeWaiting(std::string_view name, std::string& bytes, WaitNotice notice) {
    return readWholeAs(name, bytes, true, notice);
}

bool isHeld(Code code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

bool isMissing(Code code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

bool isFile(std::string_view name) {
    DWORD attributes = GetFileAttributesW(toWide(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string currentFolder() {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    DWORD length = GetCurrentDirectoryW(size, folder.data());
    if (length == 0 || length >= size) return ".";
    folder.resize(length);
    return toUtf8(folder);
}

std::string describe(Code code) {
    if (code > 0 && code <= 0xFFFFFFFF) {
        auto system = static_cast<DWORD>(code);
        std::string text = message(system, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        // Where US English is not installed, the system's own choice of language.
        if (text.empty()) text = message(system, 0);
        if (!text.empty()) return text;
    }
    return "winapi error #" + decimalText(code);
}

const bool namesIgnoreCase = true;

Code createNew(std::string_view name, intptr_t& handle, bool& exists) {
    // Others may read it (the author may open it in Notepad while the dialogue goes on), but
    // neither write it nor remove it: another run that tries to see whether it may is refused,
    // and so sees it as in use (inUse) until this handle is closed, however the run ends. The
    // handle may delete, so that whoever else opens it must share its removal: no scanner can
    // then hold up its rename or removal (renameHeld, removeHeld), which go through the handle.
    HANDLE file = CreateFileW(toWide(name).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        return code;
    }
    exists = false;
    handle = reinterpret_cast<intptr_t>(file);
    return 0;
}

bool inUse(std::string_view name) {
    // Reading without letting others write is refused while a writer has it open.
    HANDLE file = CreateFileW(toWide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

Code syncFile(intptr_t handle) {
    return FlushFileBuffers(handleOf(handle)) ? 0 : GetLastError();
}

Code cutBack(intptr_t handle, uint64_t length) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFilePointerEx(handleOf(handle), at, nullptr, FILE_BEGIN)) return GetLastError();
    return SetEndOfFile(handleOf(handle)) ? 0 : GetLastError();
}

void closeFile(intptr_t& handle) {
    if (handle == -1) return;
    CloseHandle(handleOf(handle));
    handle = -1;
}

bool holdExisting(std::string_view name, intptr_t& handle) {
    // Another run that writes it, or holds it so, is no passing hold: it keeps the file.
    if (inUse(name)) return false;
    // As createNew holds a new log, for reading. A scanner that has it open without sharing its
    // removal holds it for a moment, and is waited for as the save waits.
    std::wstring wide = toWide(name);
    HANDLE file = INVALID_HANDLE_VALUE;
    retryWhileHeld([&]() -> DWORD {
        file = CreateFileW(wide.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    });
    if (file == INVALID_HANDLE_VALUE) return false;
    handle = reinterpret_cast<intptr_t>(file);
    return true;
}

namespace {

// The name of `name` in the current folder as the system's own calls take it ("\??\C:\...",
// "\??\UNC\server\share\..."), for a rename through a handle.
std::wstring systemPath(std::string_view name) {
    std::wstring wide = toWide(name);
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) {
        return L"\\??\\" + full.substr(4);
    }
    if (full.starts_with(L"\\\\")) return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

bool nameTaken(DWORD code) {
    return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
}

}  // namespace

Code renameHeld(intptr_t handle, std::string_view from, std::string_view to, bool& taken) {
    if (handle == -1) {
        std::wstring source = toWide(from), target = toWide(to);
        Code code = retryWhileHeld([&]() -> DWORD {
            return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)
                       ? 0
                       : GetLastError();
        });
        taken = nameTaken(static_cast<DWORD>(code));
        return code;
    }
    std::wstring target = systemPath(to);
    // The record ends in the name (its length without the terminating zero, which is there for
    // a layer that reads it as a string); ReplaceIfExists stays 0.
    std::string record(offsetof(FILE_RENAME_INFO, FileName) + (target.size() + 1) * sizeof(wchar_t),
                       '\0');
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.data(), info->FileNameLength);
    if (SetFileInformationByHandle(handleOf(handle), FileRenameInfo, info,
                                   static_cast<DWORD>(record.size() - sizeof(wchar_t)))) {
        return 0;
    }
    DWORD code = GetLastError();
    taken = nameTaken(code);
    return code;
}

Code removeHeld(intptr_t& handle, std::string_view name) {
    Code code = 0;
    if (handle == -1) {
        code = removeWaiting(toWide(name).c_str());
    } else {
        // Gone once the handle is closed, just below.
        FILE_DISPOSITION_INFO gone{TRUE};
        if (!SetFileInformationByHandle(handleOf(handle), FileDispositionInfo, &gone,
                                        sizeof gone)) {
            code = GetLastError();
        }
    }
    closeFile(handle);
    return code;
}

void removeFile(std::string_view name) {
    DeleteFileW(toWide(name).c_str());
}

std::vector<Found> findFiles(std::string_view prefix, std::string_view suffix) {
    std::vector<Found> found;
    eachEntry(toWide(prefix) + L"*" + toWide(suffix), [&](const WIN32_FIND_DATAW& entry) {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
        // The pattern matches short 8.3 names as well: the long name is checked again.
        std::string name = toUtf8(entry.cFileName);
        std::string folded = foldCase(name);
        if (!folded.starts_with(foldCase(prefix)) || !folded.ends_with(foldCase(suffix))) return;
        int64_t written = (static_cast<int64_t>(entry.ftLastWriteTime.dwHighDateTime) << 32) |
                          entry.ftLastWriteTime.dwLowDateTime;
        found.push_back({name, written, inUse(name)});
    });
    return found;
}

std::vector<std::string> fileNames() {
    std::vector<std::string> names;
    eachEntry(L"*", [&](const WIN32_FIND_DATAW& entry) {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(toUtf8(entry.cFileName));
        }
    });
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace files
