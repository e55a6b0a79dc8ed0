#include <windows.h>

#include <cstdio>

#include "output/files.h"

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

// A temporary name beside the target that no other run is likely to pick.
std::string tempName(const std::string& target, unsigned attempt) {
    unsigned long long salt = static_cast<unsigned long long>(GetCurrentProcessId()) * 1000003ull +
                              GetTickCount64() * 7919ull + attempt * 104729ull;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%llx.tmp", salt & 0xffffffffffull);
    return "." + target + suffix;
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

// --- A temporary file that the console must not leave behind ---------------------------------
//
// Ctrl+C, Ctrl+Break or closing the console window while a temporary file exists removes the
// file and ends the program, as those events would have ended it. The console calls its
// handlers on a thread of its own, so the file and the record of its name change under a lock;
// the handler is registered only while the file exists, and being registered last it comes
// before the dialogue's own. It is registered and removed outside the lock, for the console may
// hold its list of handlers while it calls them.

SRWLOCK tempLock = SRWLOCK_INIT;
// The temporary file, while there is one; empty when there is none. Only one exists at a time.
wchar_t pendingTemp[1024];

BOOL WINAPI removeTempAndEnd(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    AcquireSRWLockExclusive(&tempLock);
    if (pendingTemp[0] == L'\0') {
        ReleaseSRWLockExclusive(&tempLock);
        return FALSE;  // renamed or removed already: the event goes on to the other handlers
    }
    // The file is open with sharing for deletion, so it goes as soon as the process ends.
    DeleteFileW(pendingTemp);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Creates the temporary file beside the target, under a name that no other file has. Other
// programs may read and write it while it is open, as with any text file that an editor has
// open; it may also be deleted, which is what the console handler does.
Code createTemp(Replacement& file) {
    for (unsigned attempt = 0;; ++attempt) {
        std::string temp = tempName(file.target, attempt);
        std::wstring name = wide(temp);
        if (name.size() >= sizeof pendingTemp / sizeof pendingTemp[0]) {
            return ERROR_FILENAME_EXCED_RANGE;
        }
        AcquireSRWLockExclusive(&tempLock);
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD code = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (!code) wmemcpy(pendingTemp, name.c_str(), name.size() + 1);
        ReleaseSRWLockExclusive(&tempLock);
        if ((code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) && attempt < 100) continue;
        if (code) return code;
        file.temp = std::move(temp);
        file.handle = reinterpret_cast<intptr_t>(handle);
        return 0;
    }
}

}  // namespace

Code beginReplace(std::string_view name, Replacement& file) {
    file.target.assign(name);
    std::wstring target = wide(file.target);

    DWORD attributes = GetFileAttributesW(target.c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) return code;
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return isDirectory;
    // Windows refuses to write a read-only file and to rename over it; saying so here, as the
    // system says it, keeps the old file and reports the failure as one to open it. (Checked
    // directly because a process that may write anything, such as Wine run by root, would
    // otherwise get through.)
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
    if (exists) {
        // Opening it for writing and deleting tells whether the rename at the end will be
        // allowed: a file that we may not write, or that another program holds open without
        // sharing it, is refused here, before anything has been written.
        HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) return GetLastError();
        CloseHandle(probe);
    }

    SetConsoleCtrlHandler(removeTempAndEnd, TRUE);
    Code code = createTemp(file);
    if (!code) return 0;
    SetConsoleCtrlHandler(removeTempAndEnd, FALSE);
    if (exists && code == ERROR_ACCESS_DENIED) {
        // The folder takes no new file, but the file itself may be written: as a last resort it
        // is written in place, cut to zero first.
        HANDLE handle = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return GetLastError();
        file.handle = reinterpret_cast<intptr_t>(handle);
        file.direct = true;
        return 0;
    }
    return code;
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

Code finishReplace(Replacement& file) {
    if (!FlushFileBuffers(handleOf(file))) return GetLastError();
    HANDLE handle = handleOf(file);
    file.handle = -1;
    if (!CloseHandle(handle)) return GetLastError();
    if (file.direct) return 0;
    // The rename replaces the old file in one step and returns only once it is on the disk.
    // The temporary file's name is the one recorded for the console handler.
    std::wstring target = wide(file.target);
    AcquireSRWLockExclusive(&tempLock);
    BOOL renamed = MoveFileExW(pendingTemp, target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    DWORD code = renamed ? 0 : GetLastError();
    if (renamed) pendingTemp[0] = L'\0';
    ReleaseSRWLockExclusive(&tempLock);
    if (code) return code;
    SetConsoleCtrlHandler(removeTempAndEnd, FALSE);
    file.temp.clear();
    return 0;
}

// Needs no memory: it also cleans up after the memory has run out.
void abandonReplace(Replacement& file) {
    if (file.handle != -1) CloseHandle(handleOf(file));
    file.handle = -1;
    if (file.temp.empty()) return;
    AcquireSRWLockExclusive(&tempLock);
    DeleteFileW(pendingTemp);
    pendingTemp[0] = L'\0';
    ReleaseSRWLockExclusive(&tempLock);
    SetConsoleCtrlHandler(removeTempAndEnd, FALSE);
    file.temp.clear();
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
