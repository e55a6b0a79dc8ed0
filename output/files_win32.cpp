#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>

#include "output/files.h"
#include "output/temp_name.h"
#include "output/temp_record.h"

namespace files {

const Code outOfMemory = ERROR_NOT_ENOUGH_MEMORY;

namespace {

// The program names its files itself (plain names in the current folder), but the wide API is
// the one that takes any name as it is.
std::wstring wide(std::string_view name) {
    std::wstring text;
    int size =
        MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    if (size <= 0) return text;
    text.resize(static_cast<size_t>(size));
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), text.data(), size);
    return text;
}

std::string narrow(std::wstring_view text) {
    std::string bytes;
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    if (size <= 0) return bytes;
    bytes.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

HANDLE handleOf(const Replacement& file) {
    return reinterpret_cast<HANDLE>(file.handle);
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
    std::string bytes = narrow(view);
    LocalFree(text);
    return bytes;
}

// --- Files that another program holds for a moment ----------------------------------------
//
// A virus scanner, a cloud-sync tool or an indexer opens a file that has just appeared or
// changed, often without sharing it, and lets it go within a moment. A call refused for that
// reason is tried again with growing waits for about two seconds before its failure counts.
// Access denied is among those reasons (a file that is being deleted or scanned gives it); a
// file marked read-only is refused before any such call, for that mark is no passing state.

bool heldByAnother(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
           code == ERROR_ACCESS_DENIED;
}

// `attempt` returns 0 or the system's code.
template <class Attempt>
DWORD retryWhileHeld(Attempt attempt) {
    DWORD waited = 0;
    for (DWORD wait = 10;; wait = std::min<DWORD>(2 * wait, 250)) {
        DWORD code = attempt();
        if (!heldByAnother(code) || waited >= 2000) return code;
        Sleep(wait);
        waited += wait;
    }
}

// --- Temporary files that the console must not leave behind ---------------------------------
//
// Ctrl+C, Ctrl+Break or closing the console window while a temporary file exists removes every
// such file and ends the program, as those events would have ended it. The console calls its
// handlers on a thread of its own, so the files and the record of their names change under a
// lock, which the save also holds while it renames the files into place: an event that comes
// then ends the program once both are in place. The handler is registered from the first
// temporary file until the last is gone, and being registered last it comes before the
// dialogue's own. It is registered and removed outside the lock, for the console may hold its
// list of handlers while it calls them.

TempRecord<wchar_t, 1024> recorded;
SRWLOCK recordLock = SRWLOCK_INIT;
// From the first temporary file until the last is renamed or removed.
std::atomic<bool> saving{false};
bool watching = false;

BOOL WINAPI removeTempsAndEnd(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    if (!saving.load()) return FALSE;  // nothing to remove: the event goes on to the other handlers
    // Waits while the files are being renamed into place.
    AcquireSRWLockExclusive(&recordLock);
    for (const auto& temp : recorded.places) {
        // Ours is open with sharing for deletion, so it goes as soon as the process ends.
        if (temp.owner != nullptr) {
            retryWhileHeld([&] { return DeleteFileW(temp.name) ? 0 : GetLastError(); });
        }
    }
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// While one exists, the console's events that end the program wait; they go on when it goes.
struct HeldEndings {
    HeldEndings() { AcquireSRWLockExclusive(&recordLock); }
    ~HeldEndings() { ReleaseSRWLockExclusive(&recordLock); }
    HeldEndings(const HeldEndings&) = delete;
    HeldEndings& operator=(const HeldEndings&) = delete;
};

// From now on the console's events remove the recorded files first.
void watchEndings() {
    if (watching) return;
    watching = true;
    SetConsoleCtrlHandler(removeTempsAndEnd, TRUE);
}

// Once no temporary file is left, the events do what they did before.
void stopWatchingIfDone() {
    if (!watching || !nothingRecorded(recorded)) return;
    watching = false;
    SetConsoleCtrlHandler(removeTempsAndEnd, FALSE);
}

// Whether a save is under way follows the record: set with its first file, cleared with its last.
void record(const Replacement& file, std::wstring_view name) {
    recordTemp(recorded, file, name);
    saving.store(true);
}

void forget(const Replacement& file) {
    forgetTemp(recorded, file);
    if (nothingRecorded(recorded)) saving.store(false);
}

// --- Finding the file --------------------------------------------------------------------------

// Checks that the target may be written. `old` tells whether it exists, and with what
// attributes.
Code checkTarget(Replacement& file, bool& exists, DWORD& old) {
    std::wstring target = wide(file.target);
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
    return retryWhileHeld([&]() -> DWORD {
        HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) return GetLastError();
        CloseHandle(probe);
        return 0;
    });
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
    watchEndings();
    for (unsigned attempt = 0;; ++attempt) {
        std::string temp = tempName(file.target, GetCurrentProcessId(), attempt);
        std::wstring name = wide(temp);
        if (name.size() >= std::size(recorded.places[0].name)) {
            return ERROR_FILENAME_EXCED_RANGE;
        }
        HeldEndings held;
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD code = GetLastError();
            if ((code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) && attempt < 100) {
                continue;
            }
            return code;
        }
        record(file, name);
        file.temp = std::move(temp);
        file.handle = reinterpret_cast<intptr_t>(handle);
        return 0;
    }
}

// The new file gets the old one's marks: hidden, system and not indexed, as the teacher or the
// quiz's author set them. The archive mark is always set, as Windows sets it on any file that
// is written: a backup that goes by it must take the new quiz.
void keepAttributes(Replacement& file, bool exists, DWORD old) {
    constexpr DWORD kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    file.attributes = (exists ? old & kept : 0) | FILE_ATTRIBUTE_ARCHIVE;
}

// The temporary file could not be created because the folder may not be written. Where the file
// itself may be, it is written in place: opened, cut to zero, and later flushed.
bool folderRefused(Code code) {
    return code == ERROR_ACCESS_DENIED;
}

Code openInPlace(Replacement& file) {
    std::wstring target = wide(file.target);
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD code = retryWhileHeld([&]() -> DWORD {
        handle = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, TRUNCATE_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    });
    if (code) return code;
    file.handle = reinterpret_cast<intptr_t>(handle);
    file.inPlace = true;
    return 0;
}

}  // namespace

Code beginReplace(std::string_view name, Replacement& file) {
    file.target.assign(name);
    bool exists = false;
    DWORD old = 0;
    if (Code code = checkTarget(file, exists, old)) return code;

    if (Code code = createTemp(file)) {
        if (exists && folderRefused(code)) return openInPlace(file);
        return code;
    }
    keepAttributes(file, exists, old);
    return 0;
}

Code writeBytes(Replacement& file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD done = 0;
        DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(handleOf(file), bytes.data(), size, &done, nullptr)) return GetLastError();
        if (done == 0) return ERROR_DISK_FULL;
        bytes.remove_prefix(done);
    }
    return 0;
}

Code finishWriting(Replacement& file) {
    if (!FlushFileBuffers(handleOf(file))) return GetLastError();
    // A temporary file stays open until it is renamed or removed (see createTemp).
    if (!file.inPlace) return 0;
    HANDLE handle = handleOf(file);
    file.handle = -1;
    if (!CloseHandle(handle)) return GetLastError();
    return 0;
}

Code putInPlace(std::span<Replacement> files, size_t& failed) {
    {
        HeldEndings held;
        for (size_t i = 0; i < files.size(); ++i) {
            Replacement& file = files[i];
            if (file.inPlace) continue;
            const wchar_t* temp = recordOf(recorded, file)->name;
            std::wstring target = wide(file.target);
            // Hidden while it was being written, it now takes the marks that the file is to have.
            DWORD code = SetFileAttributesW(temp, file.attributes) ? 0 : GetLastError();
            // The rename replaces the old file in one step and returns only once it is on the
            // disk.
            if (!code) {
                code = retryWhileHeld([&]() -> DWORD {
                    return MoveFileExW(temp, target.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                               ? 0
                               : GetLastError();
                });
            }
            if (code) {
                failed = i;
                return code;
            }
            CloseHandle(handleOf(file));
            file.handle = -1;
            forget(file);
            file.temp.clear();
        }
    }
    stopWatchingIfDone();
    return 0;
}

void abandonReplace(Replacement& file) {
    // Removed while still open: no other program can have opened it without sharing deletion,
    // so none can keep it; it goes when the handle is closed.
    if (!file.temp.empty()) {
        HeldEndings held;
        if (auto* place = recordOf(recorded, file)) {
            retryWhileHeld([&] { return DeleteFileW(place->name) ? 0 : GetLastError(); });
        }
        forget(file);
    }
    if (file.handle != -1) CloseHandle(handleOf(file));
    file.handle = -1;
    file.temp.clear();
    stopWatchingIfDone();
}

std::string describe(Code code) {
    if (code > 0 && code <= 0xFFFFFFFF) {
        auto system = static_cast<DWORD>(code);
        std::string text = message(system, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        // Where US English is not installed, the system's own choice of language.
        if (text.empty()) text = message(system, 0);
        if (!text.empty()) return text;
    }
    return "winapi error #" + std::to_string(code);
}

}  // namespace files
