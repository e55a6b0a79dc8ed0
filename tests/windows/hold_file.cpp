// Test helper: holds a file open as another program might, until its standard input ends.
//
// Usage: hold_file.exe NAME SHARING   where SHARING is "none", "read" or "read-write": what the
// holder lets others do with the file while it has it open. Prints "held" once it has it.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    DWORD sharing = 0;
    if (std::strcmp(argv[2], "read") == 0) sharing = FILE_SHARE_READ;
    if (std::strcmp(argv[2], "read-write") == 0) sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;

    DWORD count = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &count, nullptr);
    char rest[64];
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), rest, sizeof rest, &count, nullptr) &&
           count > 0) {
    }
    CloseHandle(file);
    return 0;
}
