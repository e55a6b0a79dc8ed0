#include <windows.h>

#include <algorithm>

#include "console/log_files.h"
#include "output/files.h"
#include "output/wide_win32.h"

namespace logfiles {

namespace {

HANDLE handleOf(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Letters as the file system compares them in the names that the program looks for: ASCII
// alone, for those names are ASCII.
std::string foldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace

const bool namesIgnoreCase = true;

Code createNew(std::string_view name, intptr_t& handle, bool& exists) {
    // Others may read it (the author may open it in Notepad while the dialogue goes on), but
    // neither write it nor remove it: another run that tries to see whether it may is refused,
    // and so sees it as live (inUse) until this handle is closed, however the run ends.
    HANDLE file = CreateFileW(toWide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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

Code sync(intptr_t handle) {
    return FlushFileBuffers(handleOf(handle)) ? 0 : GetLastError();
}

Code cutBack(intptr_t handle, uint64_t length) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFilePointerEx(handleOf(handle), at, nullptr, FILE_BEGIN)) return GetLastError();
    return SetEndOfFile(handleOf(handle)) ? 0 : GetLastError();
}

void close(intptr_t& handle) {
    if (handle == -1) return;
    CloseHandle(handleOf(handle));
    handle = -1;
}

void remove(std::string_view name) {
    DeleteFileW(toWide(name).c_str());
}

std::vector<Found> findFiles(std::string_view prefix, std::string_view suffix) {
    std::vector<Found> found;
    std::wstring pattern = toWide(prefix) + L"*" + toWide(suffix);
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The pattern matches short 8.3 names as well: the long name is checked again.
        std::string name = toUtf8(entry.cFileName);
        std::string folded = foldCase(name);
        if (!folded.starts_with(foldCase(prefix)) || !folded.ends_with(foldCase(suffix))) continue;
        int64_t written = (static_cast<int64_t>(entry.ftLastWriteTime.dwHighDateTime) << 32) |
                          entry.ftLastWriteTime.dwLowDateTime;
        found.push_back({name, written, inUse(name)});
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

std::string resumeHint(std::string_view) {
    return "Dra fila over quizkonfig.exe for å fortsette der du slapp.";
}

}  // namespace logfiles
