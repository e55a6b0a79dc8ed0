#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "console/converted_input.h"
#include "console/streams.h"
#include "files/files.h"
#include "files/wide_win32.h"
#include "text/utf16.h"
#include "text/utf8.h"

namespace {

// One standard stream: its handle, and whether it is a console window (which takes and gives
// UTF-16) or a file or pipe (which takes and gives our bytes as they are).
struct Stream {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool console = false;
};

struct Input : Stream {
    Utf16Decoder decoder;  // half of a surrogate pair, when a read ended between the two
    ConvertedInput text;   // console text converted, on its way to the line reader
    bool midLine = false;  // the last console read stopped before the end of its line
};

struct Output : Stream {
    std::string unfinished;  // the start of a UTF-8 sequence that the last write ended inside
    std::wstring wide;       // the converted text of one write, kept to save allocations
};

template <class S>
S open(DWORD which) {
    S stream;
    stream.handle = GetStdHandle(which);
    DWORD mode;
    // A file, a pipe or the NUL device has no console mode; neither has a missing handle.
    stream.console = stream.handle != INVALID_HANDLE_VALUE && stream.handle != nullptr &&
                     GetConsoleMode(stream.handle, &mode);
    return stream;
}

// Ctrl+C and Ctrl+Break end a dialogue typed on the console as Ctrl+Z does. The console calls
// the handler on a thread of its own while the program's thread may be inside a read, so all
// that the two share is atomic: how many times either key was pressed (the dialogue takes
// nothing once it is nonzero), and where the reading thread stands (see onBreak).
std::atomic<unsigned> breaks{0};

enum ReaderState : int {
    idle,     // not reading from the console
    reading,  // inside ReadConsoleW
    waking,   // the handler is typing Enter into the console to end that read
    woken,    // ... and has done so
};
std::atomic<int> readerState{idle};

// The console input that the handler types into; set before the handler is installed.
HANDLE breakInput = INVALID_HANDLE_VALUE;

// Whether the console window was opened for this program alone, as a double-click opens one,
// rather than shared with a shell (cmd, PowerShell, a terminal) that stays when the program ends.
bool ownWindow = false;

// Types Enter into the console, as a key pressed and let go.
void typeEnter(HANDLE console) {
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        KEY_EVENT_RECORD& key = keys[i].Event.KeyEvent;
        keys[i].EventType = KEY_EVENT;
        key.bKeyDown = i == 0;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = VK_RETURN;
        key.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    WriteConsoleInputW(console, keys, 2, &written);
}

BOOL WINAPI onBreak(DWORD event) {
    // Closing the window, logging off and shutting down go on to the system, which ends the
    // program: nothing has been saved.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    breaks.fetch_add(1);
    // Windows breaks a console read off when either key is pressed. Wine lets the read go on
    // until Enter, so a read still under way is ended by pressing Enter for the author; the
    // reader drops what it gets, and settleRead keeps the key from reaching a later read.
    int expected = reading;
    if (readerState.compare_exchange_strong(expected, waking)) {
        typeEnter(breakInput);
        readerState.store(woken);
    }
    return TRUE;
}

// After a read from the console: if the handler typed Enter for it, waits until the key is in,
// then drops it with whatever else is waiting, so that no later read takes it.
void settleRead(HANDLE console) {
    int expected = reading;
    if (readerState.compare_exchange_strong(expected, idle)) return;
    while (readerState.load() != woken) {
        Sleep(1);
    }
    FlushConsoleInputBuffer(console);
    readerState.store(idle);
}

// One ReadConsoleW. False when nothing came: the console failed, or Ctrl+C or Ctrl+Break was
// pressed since `breaksBefore` was taken (whatever the read brought is then not to be used).
bool readConsoleUnits(HANDLE console, char16_t* units, DWORD room, DWORD& got,
                      unsigned breaksBefore) {
    got = 0;
    readerState.store(reading);
    if (breaks.load() != breaksBefore) {  // pressed just before: the read would wait for Enter
        settleRead(console);
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    BOOL ok = ReadConsoleW(console, units, room, &got, nullptr);
    DWORD error = GetLastError();
    settleRead(console);
    if ((!ok || got == 0) && error == ERROR_OPERATION_ABORTED) {
        // Windows broke the read off for Ctrl+C or Ctrl+Break, and calls the handler about
        // now: wait for it (a second at most), so that it is not taken for a later press.
        for (int i = 0; i < 100 && breaks.load() == breaksBefore; ++i) {
            Sleep(10);
        }
    }
    return ok && got > 0 && breaks.load() == breaksBefore;
}

// The streams are looked up when first used, so that nothing depends on the order in which
// the program's parts start.
Input& input() {
    static Input in = open<Input>(STD_INPUT_HANDLE);
    return in;
}
Output& output() {
    static Output out = open<Output>(STD_OUTPUT_HANDLE);
    return out;
}
Output& error() {
    static Output err = open<Output>(STD_ERROR_HANDLE);
    return err;
}

// Reads more text from the console into `ready`. Returns false when there is no more.
bool readConsole(Input& in, std::string& ready) {
    // A typed line longer than this comes in several reads.
    constexpr DWORD chunk = 4096;
    char16_t units[chunk];
    DWORD got = 0;
    if (!readConsoleUnits(in.handle, units, chunk, got, 0)) {
        // The console is gone, or the read was broken off: the input has ended.
        finishUtf16(in.decoder, ready);
        return false;
    }
    in.midLine = units[got - 1] != u'\n';
    return consoleToUtf8(in.decoder, std::u16string_view(units, got), ready);
}

size_t readFromConsole(Input& in, char* into, size_t room) {
    size_t count = handOutConverted(in.text, into, room,
                                    [&](std::string& ready) { return readConsole(in, ready); });
    // Once Ctrl+C or Ctrl+Break is pressed, nothing more is taken, not even a line typed before.
    return breaks.load() != 0 ? 0 : count;
}

size_t readFromFile(Input& in, char* into, size_t room) {
    DWORD got = 0;
    DWORD wanted = static_cast<DWORD>(std::min<size_t>(room, 1u << 30));
    // A broken pipe, the end of a file and any other failure all end the input.
    if (!ReadFile(in.handle, into, wanted, &got, nullptr)) return 0;
    return got;
}

void writeToConsole(Output& out, std::string_view bytes) {
    // The output is flushed between whole texts, but an author's text may end in the first
    // bytes of a character whose rest begins the next one: those bytes wait for the next write,
    // so that the console gets the character whole, as from one write.
    std::string_view text = bytes;
    if (!out.unfinished.empty()) {
        out.unfinished.append(bytes);
        text = out.unfinished;
    }
    char tail[4];
    size_t keep = incompleteUtf8Tail(text);
    text.copy(tail, keep, text.size() - keep);
    text.remove_suffix(keep);
    out.wide = toWide(text);
    out.unfinished.assign(tail, keep);
    std::wstring_view rest = out.wide;
    while (!rest.empty()) {
        // Older consoles refuse very large writes; a pair of surrogates is never cut in two.
        size_t size = std::min<size_t>(rest.size(), 8192);
        if (size < rest.size() && rest[size - 1] >= 0xD800 && rest[size - 1] <= 0xDBFF) --size;
        DWORD done = 0;
        if (!WriteConsoleW(out.handle, rest.data(), static_cast<DWORD>(size), &done, nullptr) ||
            done == 0) {
            return;
        }
        rest.remove_prefix(std::min<size_t>(done, rest.size()));
    }
}

void writeStream(Output& out, std::string_view bytes) {
    if (out.handle == INVALID_HANDLE_VALUE || out.handle == nullptr) return;
    if (out.console) {
        writeToConsole(out, bytes);
    } else {
        // Nobody is listening any more, or the disk is full: the run goes on regardless.
        files::writeAll(reinterpret_cast<intptr_t>(out.handle), bytes);
    }
}

}  // namespace

Console prepareStreams() {
    Input& in = input();
    output();
    error();
    DWORD processes[4];
    ownWindow = GetConsoleProcessList(processes, 4) == 1;
    // Without a console to read from, Ctrl+C keeps its usual meaning and ends the program at
    // once: a redirected input cannot be broken off.
    //
    // The console calls the handler registered last first. The save registers its own
    // (files/files_win32.cpp, stopSave) only while it runs, so always after this one: it comes
    // first, removes the save's temporary files and then hands Ctrl+C on to this one, which ends
    // the input. Registering this one later would let the dialogue go on with the files left.
    if (in.console) {
        breakInput = in.handle;
        SetConsoleCtrlHandler(onBreak, TRUE);
    }
    return {in.console, output().console};
}

void titleOwnWindow(std::string_view title) {
    if (!ownWindow) return;
    SetConsoleTitleW(toWide(title).c_str());
}

void waitInOwnWindow(std::string_view prompt) {
    Input& in = input();
    if (!ownWindow || !in.console || !output().console) return;
    // Taken first: a Ctrl+C or Ctrl+Break from here on ends the wait.
    unsigned breaksBefore = breaks.load();
    writeOutput(prompt);
    constexpr DWORD chunk = 256;
    char16_t units[chunk];
    DWORD got = 0;
    // Keys pressed before the prompt was shown do not count: the rest of a line that the dialogue
    // stopped reading (one too long for it) still waits in the console, and is dropped first.
    while (in.midLine && readConsoleUnits(in.handle, units, chunk, got, breaksBefore)) {
        in.midLine = units[got - 1] != u'\n';
    }
    if (breaks.load() != breaksBefore) return;
    FlushConsoleInputBuffer(in.handle);
    while (readConsoleUnits(in.handle, units, chunk, got, breaksBefore)) {
        std::u16string_view line(units, got);
        if (line.find(u'\n') != line.npos || line.find(consoleEnd) != line.npos) return;
    }
}

size_t readInput(char* into, size_t room) {
    Input& in = input();
    if (room == 0 || in.handle == INVALID_HANDLE_VALUE || in.handle == nullptr) return 0;
    return in.console ? readFromConsole(in, into, room) : readFromFile(in, into, room);
}

void writeOutput(std::string_view bytes) {
    writeStream(output(), bytes);
}
void writeError(std::string_view bytes) {
    writeStream(error(), bytes);
}

void dropConsoleInput() {
    Input& in = input();
    if (!in.console) return;
    // A line that the dialogue stopped reading half-way is dropped with the rest.
    dropConverted(in.text);
    in.midLine = false;
    FlushConsoleInputBuffer(in.handle);
}

size_t consoleWidth() {
    CONSOLE_SCREEN_BUFFER_INFO about;
    if (!GetConsoleScreenBufferInfo(output().handle, &about)) return 80;
    int width = about.srWindow.Right - about.srWindow.Left + 1;
    return width > 0 ? static_cast<size_t>(width) : 80;
}
