#include <windows.h>

#include <algorithm>
#include <string>

#include "console/streams.h"
#include "console/utf16.h"

namespace {

// One standard stream: its handle, and whether it is a console window (which takes and gives
// UTF-16) or a file or pipe (which takes and gives our bytes as they are).
struct Stream {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool console = false;
};

struct Input : Stream {
    Utf16Decoder decoder;  // half of a surrogate pair, when a read ended between the two
    std::string ready;     // converted console text not yet handed to the line reader
    size_t taken = 0;      // how much of `ready` has been handed out
    bool ended = false;
};

struct Output : Stream {
    Utf8Decoder decoder;  // a UTF-8 sequence that the last write ended inside
    std::u16string wide;  // the converted text of one write, kept to save allocations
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

// Reads more text from the console into `in.ready`. Returns false when there is no more.
bool readConsole(Input& in) {
    // A typed line longer than this comes in several reads.
    constexpr DWORD chunk = 4096;
    char16_t units[chunk];
    DWORD got = 0;
    if (!ReadConsoleW(in.handle, units, chunk, &got, nullptr) || got == 0) {
        // The console is gone, or the read was broken off: the input has ended.
        finishUtf16(in.decoder, in.ready);
        return false;
    }
    return consoleToUtf8(in.decoder, std::u16string_view(units, got), in.ready);
}

size_t readFromConsole(Input& in, char* into, size_t room) {
    // A read may give nothing but half of a surrogate pair: read again until there is text.
    while (in.taken == in.ready.size() && !in.ended) {
        in.ready.clear();
        in.taken = 0;
        if (!readConsole(in)) in.ended = true;
    }
    size_t count = std::min(room, in.ready.size() - in.taken);
    in.ready.copy(into, count, in.taken);
    in.taken += count;
    return count;
}

size_t readFromFile(Input& in, char* into, size_t room) {
    DWORD got = 0;
    DWORD wanted = static_cast<DWORD>(std::min<size_t>(room, 1u << 30));
    // A broken pipe, the end of a file and any other failure all end the input.
    if (!ReadFile(in.handle, into, wanted, &got, nullptr)) return 0;
    return got;
}

void writeToFile(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD done = 0;
        DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        // Nobody is listening any more, or the disk is full: the run goes on regardless.
        if (!WriteFile(handle, bytes.data(), size, &done, nullptr) || done == 0) return;
        bytes.remove_prefix(done);
    }
}

void writeToConsole(Output& out, std::string_view bytes) {
    out.wide.clear();
    utf8ToUtf16(out.decoder, bytes, out.wide);
    std::u16string_view rest = out.wide;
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
        writeToFile(out.handle, bytes);
    }
}

}  // namespace

void prepareStreams() {
    input();
    output();
    error();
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
