// Test helper: stands in for the browser as the program that Windows opens a .html file with.
// Registered in the Wine prefix as the "open" command of .html and .htm files ("record_open.exe"
// "%1"), it appends to opened.txt beside itself how it was started: its arguments as the wide
// command line has them, and the standard handles that it was given (a program started by the
// shell's open gets none of the opener's), one block per start, in UTF-8. A GUI program, as a
// browser is: it has no console of its own to attach to either.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t self[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring record(self, length);
    record.resize(record.find_last_of(L'\\') + 1);
    record += L"opened.txt";

    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::string text = "run\nargc=" + std::to_string(argc - 1) + "\n";
    for (int i = 1; i < argc; ++i)
        text += "arg=" + utf8(argv[i]) + "\n";
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE handle = GetStdHandle(which);
        bool given = handle != nullptr && handle != INVALID_HANDLE_VALUE;
        text += std::string("handle=") + (given ? "given" : "none") + "\n";
    }
    text += std::string("console=") + (GetConsoleWindow() != nullptr ? "yes" : "no") + "\n";

    HANDLE file = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
