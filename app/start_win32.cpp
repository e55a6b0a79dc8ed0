#include <windows.h>

// After windows.h, which it builds on.
#include <shellapi.h>

#include "app/start.h"

namespace {

std::wstring wide(std::string_view text) {
    std::wstring units;
    int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return units;
    units.resize(static_cast<size_t>(size));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), units.data(), size);
    return units;
}

std::string narrow(std::wstring_view units) {
    std::string text;
    int size = WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()),
                                   nullptr, 0, nullptr, nullptr);
    if (size <= 0) return text;
    text.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

}  // namespace

std::vector<std::string> programArguments(int, char**) {
    // argv is in the system's code page, where a name with letters outside it comes garbled.
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wideArguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wideArguments == nullptr) return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(narrow(wideArguments[i]));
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
    return SetCurrentDirectoryW(wide(folder).c_str()) ? 0 : GetLastError();
}
