// Test helper: does to a file what another Windows program might while quizkonfig.exe saves.
//
// Usage:
//   hold_file.exe hold NAME SHARING TIME
//       Opens NAME for reading, letting others do only what SHARING allows, prints "held", keeps
//       it open for TIME milliseconds ("stdin": until standard input ends), closes it and
//       prints "released".
//   hold_file.exe catch PATTERN SHARING TIME
//       As a virus scanner does with a new file: prints "watching", waits (a minute at most) for
//       a file matching PATTERN (wildcards as in `dir`, e.g. ".config.js.*.tmp") in the current
//       folder and opens it as soon as it may: a file that others hold without SHARING is tried
//       again at once, after "refused NAME" the first time. Once it has the file it prints
//       "held NAME", keeps it for TIME milliseconds, closes it and prints "released". If the file
//       goes before it could be opened, it prints "gone NAME" and ends with status 1, as it
//       does if none is found.
//   hold_file.exe set NAME ATTRIBUTES
//       Gives NAME exactly the ATTRIBUTES, a list joined by "," (e.g. "hidden,system"), or
//       "normal" for none.
//   hold_file.exe show NAME
//       Prints the attributes of NAME in the same form, e.g. "archive,hidden".
//   hold_file.exe event PROGRAM EVENT
//       Sends the console event EVENT ("c", "break" or "close") to every running process whose
//       program file is PROGRAM (e.g. "quizkonfig.exe"), as the console does: a new thread in
//       that process starts kernelbase!CtrlRoutine with the event. Prints "sent N" with the
//       number of processes; status 1 if there was none.
//   hold_file.exe live
//       Prints "pid N", its own process number, and stays until its input ends: a process that
//       runs, for a temporary file that must be kept.
//
// SHARING is "none" or a list of "read", "write" and "delete" joined by "-", e.g. "read-write".
// Status 2 for a command that it does not understand, 1 for a call that failed (with the
// system's code on standard error).
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Name {
    const char* text;
    DWORD value;
};

constexpr Name attributeNames[] = {
    {"readonly", FILE_ATTRIBUTE_READONLY},   {"hidden", FILE_ATTRIBUTE_HIDDEN},
    {"system", FILE_ATTRIBUTE_SYSTEM},       {"directory", FILE_ATTRIBUTE_DIRECTORY},
    {"archive", FILE_ATTRIBUTE_ARCHIVE},     {"normal", FILE_ATTRIBUTE_NORMAL},
    {"temporary", FILE_ATTRIBUTE_TEMPORARY}, {"notindexed", FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
};

constexpr Name sharingNames[] = {
    {"none", 0},
    {"read", FILE_SHARE_READ},
    {"write", FILE_SHARE_WRITE},
    {"delete", FILE_SHARE_DELETE},
};

// Reads a list of names joined by `separator`; false for a name that is not in the table.
template <size_t count>
bool parseList(const char* text, char separator, const Name (&table)[count], DWORD& value) {
    value = 0;
    std::string list(text);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(separator, start);
        if (end == std::string::npos) end = list.size();
        std::string word = list.substr(start, end - start);
        bool known = false;
        for (const Name& name : table) {
            if (word == name.text) {
                value |= name.value;
                known = true;
            }
        }
        if (!known) return false;
        start = end + 1;
    }
    return true;
}

// Milliseconds, or INFINITE for "stdin".
bool parseTime(const char* text, DWORD& time) {
    if (std::strcmp(text, "stdin") == 0) {
        time = INFINITE;
        return true;
    }
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    time = static_cast<DWORD>(value);
    return *text != '\0' && *end == '\0' && value < INFINITE;
}

// Straight to the handle: the test reads each line the moment it is printed.
void say(const std::string& line) {
    std::string text = line + "\n";
    DWORD count = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &count,
              nullptr);
}

int failed(const char* what) {
    std::fprintf(stderr, "%s: error %lu\n", what, GetLastError());
    return 1;
}

HANDLE openShared(const char* name, DWORD sharing) {
    return CreateFileA(name, GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

void keepAndRelease(HANDLE file, DWORD time) {
    if (time == INFINITE) {
        char rest[64];
        DWORD count = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), rest, sizeof rest, &count, nullptr) &&
               count > 0) {
        }
    } else {
        Sleep(time);
    }
    CloseHandle(file);
    say("released");
}

int hold(const char* name, DWORD sharing, DWORD time) {
    HANDLE file = openShared(name, sharing);
    if (file == INVALID_HANDLE_VALUE) return failed(name);
    say("held");
    keepAndRelease(file, time);
    return 0;
}

// Polls without a pause: the file it waits for may live for only a few milliseconds.
int catchFile(const char* pattern, DWORD sharing, DWORD time) {
    say("watching");
    std::string refused;  // the file that we found but could not open, if any
    ULONGLONG deadline = GetTickCount64() + 60000;
    while (GetTickCount64() < deadline) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(pattern, &found);
        if (search == INVALID_HANDLE_VALUE) {
            if (refused.empty()) continue;
            say("gone " + refused);
            return 1;
        }
        FindClose(search);
        // While the program has it open without sharing what we ask, try again at once; once it
        // is gone (renamed or removed), look again.
        for (;;) {
            HANDLE file = openShared(found.cFileName, sharing);
            if (file != INVALID_HANDLE_VALUE) {
                say(std::string("held ") + found.cFileName);
                keepAndRelease(file, time);
                return 0;
            }
            if (GetLastError() != ERROR_SHARING_VIOLATION || GetTickCount64() >= deadline) break;
            if (refused != found.cFileName) {
                refused = found.cFileName;
                say("refused " + refused);
            }
        }
    }
    std::fprintf(stderr, "no file matching %s was caught\n", pattern);
    return 1;
}

int setAttributes(const char* name, const char* list) {
    DWORD attributes = 0;
    if (!parseList(list, ',', attributeNames, attributes)) return 2;
    if (!SetFileAttributesA(name, attributes)) return failed(name);
    return 0;
}

int showAttributes(const char* name) {
    DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) return failed(name);
    std::string list;
    for (const Name& known : attributeNames) {
        if (attributes & known.value) {
            list += list.empty() ? "" : ",";
            list += known.text;
            attributes &= ~known.value;
        }
    }
    if (attributes != 0) {
        char rest[16];
        std::snprintf(rest, sizeof rest, "%s0x%lx", list.empty() ? "" : ",", attributes);
        list += rest;
    }
    say(list);
    return 0;
}

// Sends `event` to each process of `program`, as the console starts its handlers: on a thread of
// their own, whatever the main thread is doing (Wine and Windows deliver no event to a program
// whose main thread is blocked in a call, unless it comes this way).
int sendEvent(const char* program, const char* name) {
    DWORD event = std::strcmp(name, "c") == 0       ? CTRL_C_EVENT
                  : std::strcmp(name, "break") == 0 ? CTRL_BREAK_EVENT
                  : std::strcmp(name, "close") == 0 ? CTRL_CLOSE_EVENT
                                                    : MAXDWORD;
    if (event == MAXDWORD) return 2;
    // kernelbase.dll lies at the same address in every process of a session.
    // Through void (*)(), the type that stands for any function.
    auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernelbase.dll"), "CtrlRoutine")));
    if (routine == nullptr) return failed("CtrlRoutine");
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return failed("CreateToolhelp32Snapshot");
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int sent = 0;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (_stricmp(entry.szExeFile, program) != 0) continue;
        HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        HANDLE thread =
            CreateRemoteThread(process, nullptr, 0, routine,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(event)), 0, nullptr);
        if (thread != nullptr) {
            ++sent;
            CloseHandle(thread);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    say("sent " + std::to_string(sent));
    return sent > 0 ? 0 : 1;
}

int live() {
    say("pid " + std::to_string(GetCurrentProcessId()));
    char rest[64];
    DWORD count = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), rest, sizeof rest, &count, nullptr) &&
           count > 0) {
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string command = argv[1];
    if ((command == "hold" || command == "catch") && argc == 5) {
        DWORD sharing = 0;
        DWORD time = 0;
        if (!parseList(argv[3], '-', sharingNames, sharing) || !parseTime(argv[4], time)) return 2;
        return command == "hold" ? hold(argv[2], sharing, time) : catchFile(argv[2], sharing, time);
    }
    if (command == "set" && argc == 4) return setAttributes(argv[2], argv[3]);
    if (command == "show" && argc == 3) return showAttributes(argv[2]);
    if (command == "event" && argc == 4) return sendEvent(argv[2], argv[3]);
    if (command == "live" && argc == 2) return live();
    return 2;
}
