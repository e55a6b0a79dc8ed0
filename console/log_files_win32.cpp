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

}  // namespace

Code createNew(std::string_view name, intptr_t& handle, bool& exists) {
    // Others may read it, and the author may open it in Notepad while the dialogue goes on.
    HANDLE file = CreateFileW(toWide(name).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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

Code finish(intptr_t& handle) {
    if (handle == -1) return 0;
    Code code = FlushFileBuffers(handleOf(handle)) ? 0 : GetLastError();
    close(handle);
    return code;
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
        if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        int64_t written = (static_cast<int64_t>(entry.ftLastWriteTime.dwHighDateTime) << 32) |
                          entry.ftLastWriteTime.dwLowDateTime;
        found.push_back({name, written});
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

std::string resumeHint(std::string_view) {
    return "Dra fila over quizkonfig.exe for å fortsette der du slapp.";
}

}  // namespace logfiles
