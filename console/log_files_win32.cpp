#include <windows.h>

#include <algorithm>

#include "console/log_files.h"
#include "output/files.h"

namespace logfiles {

namespace {

// The log's names are the program's own, but the folder it lies in may have any name: the wide
// API takes every name as it is.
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

HANDLE handleOf(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

Code createNew(std::string_view name, intptr_t& handle, bool& exists) {
    // Others may read it, and the author may open it in Notepad while the dialogue goes on.
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_WRITE,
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

Code append(intptr_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD done = 0;
        DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(handleOf(handle), bytes.data(), size, &done, nullptr)) return GetLastError();
        if (done == 0) return ERROR_WRITE_FAULT;
        bytes.remove_prefix(done);
    }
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

Code replace(std::string_view from, std::string_view to) {
    std::wstring source = wide(from);
    std::wstring target = wide(to);
    // A read-only svar.txt is the author's choice, not a passing state: refused at once.
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        return ERROR_ACCESS_DENIED;
    }
    // A scanner or a sync tool that looks at svar.txt for a moment refuses the rename as shared,
    // locked or denied: tried again with growing waits for about two seconds.
    DWORD waited = 0;
    for (DWORD wait = 10;; wait = std::min<DWORD>(2 * wait, 250)) {
        if (MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return 0;
        }
        DWORD code = GetLastError();
        bool held = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
                    code == ERROR_ACCESS_DENIED;
        if (!held || waited >= 2000) return code;
        Sleep(wait);
        waited += wait;
    }
}

void remove(std::string_view name) {
    DeleteFileW(wide(name).c_str());
}

std::vector<Found> findFiles(std::string_view prefix, std::string_view suffix) {
    std::vector<Found> found;
    std::wstring pattern = wide(prefix) + L"*" + wide(suffix);
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The pattern matches short 8.3 names as well: the long name is checked again.
        std::string name = narrow(entry.cFileName);
        if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        int64_t written = (static_cast<int64_t>(entry.ftLastWriteTime.dwHighDateTime) << 32) |
                          entry.ftLastWriteTime.dwLowDateTime;
        found.push_back({name, written});
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

std::string describe(Code code) {
    return files::describe(code);
}

std::string resumeHint(std::string_view) {
    return "Dra fila over quizkonfig.exe for å fortsette der du slapp.";
}

}  // namespace logfiles
