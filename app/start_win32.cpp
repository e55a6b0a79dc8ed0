#include <windows.h>

// After windows.h, which it builds on.
#include <shellapi.h>

#include "app/start.h"
#include "files/wide_win32.h"

std::vector<std::string> programArguments(int, char**) {
    // argv is in the system's code page, where a name with letters outside it comes garbled.
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wideArguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wideArguments == nullptr) return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(wideArguments[i]));
    LocalFree(wideArguments);
    return arguments;
}

int64_t enterFolderOf(std::string_view path, std::string& folder, std::string& name) {
    size_t slash = path.find_last_of("\\/");
    // "C:svar.txt" lies in the current folder of drive C:.
    if (slash == path.npos && path.size() >= 2 && path[1] == ':') slash = 1;
    if (slash == path.npos) {
        name = path;
        return 0;
    }
    name = path.substr(slash + 1);
    // The root of a drive ("C:\") or of the current drive ("\") keeps its separator.
    bool root = slash == 0 || (path[slash] != ':' && path[slash - 1] == ':');
    folder = path.substr(0, root || path[slash] == ':' ? slash + 1 : slash);
    return SetCurrentDirectoryW(toWide(folder).c_str()) ? 0 : GetLastError();
}
