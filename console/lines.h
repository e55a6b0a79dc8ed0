// Reading the author's answers from standard input, one line at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "console/number.h"

// The longest line that can be read, counted with its line end.
constexpr size_t lineLimit = 64 * 1024;

// How cutting the next line out of the bytes read so far turned out.
enum class Cut {
    line,      // a line is ready: `length` bytes of text, `consumed` bytes with its line end
    needMore,  // no whole line yet: more input is needed
    tooLong,   // the line does not fit within lineLimit
    none,      // the input has ended and nothing is left
};

struct CutResult {
    Cut kind;
    size_t length = 0;
    size_t consumed = 0;
};

// Cuts the first line from `pending`, the bytes read but not yet handed out. A line ends at a
// line feed; one carriage return before it goes too, so lines typed as CR LF arrive without
// either. Once `inputEnded`, what is left is the last line (one trailing CR dropped).
CutResult cutLine(std::string_view pending, bool inputEnded);

// Why a reader hands out no more lines.
enum class InputStop { none, ended, tooLong };

// One reader on standard input for the whole run; every answer is read through it.
struct LineReader {
    // Zeroed, so that every byte of it may be looked at, read into or not (see findLineFeed).
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(lineLimit);
    const char* bytes = buffer.get();  // the buffer, or the whole input given by readFromWhole
    size_t readable = lineLimit;       // how many bytes at `bytes` may be looked at
    size_t begin = 0;  // the bytes read but not yet handed out are bytes[begin, end)
    size_t end = 0;
    bool inputEnded = false;
    InputStop stop = InputStop::none;
};

// Has the reader hand out the lines of `whole`, an input that is there in full already (a file
// mapped into memory), instead of reading standard input. The lines are the same as if `whole`
// had been read: the same limit, the same line ends, the same last line. They stay valid as long
// as `whole` does.
void readFromWhole(LineReader& in, std::string_view whole);

// The first line feed among the `size` bytes at `bytes`, or nullptr if there is none. `readable`
// bytes at `bytes` (at least `size`) may be looked at, though only the first `size` count.
const char* findLineFeed(const char* bytes, size_t size, size_t readable);

// readLine when no whole line is among the bytes read so far: reads more, or stops.
bool readLineWaiting(LineReader& in, std::string_view& line);

// Waits for the next line and sets `line` to its text, which stays valid until the next read.
// Returns false when there is no line: the input has ended or the line is too long for the
// limit; `stop` then says which, and every later call returns false at once without reading.
inline bool readLine(LineReader& in, std::string_view& line) {
    // Nearly every line is whole among the bytes read already, and a scripted run reads millions
    // of them: that case is cut here, as cutLine would, and everything else is left to it.
    const char* pending = in.bytes + in.begin;
    size_t waiting = in.end - in.begin;  // more than the limit only in a whole input
    const char* feed = in.stop == InputStop::none
                           ? findLineFeed(pending, waiting < lineLimit ? waiting : lineLimit,
                                          in.readable - in.begin)
                           : nullptr;
    if (feed == nullptr) return readLineWaiting(in, line);
    size_t at = static_cast<size_t>(feed - pending);
    line = {pending, at > 0 && pending[at - 1] == '\r' ? at - 1 : at};
    in.begin += at + 1;
    return true;
}

// Does the answer match a one-character code? Exactly one byte, the same byte: "J", "ja" and
// " j" do not match "j".
inline bool matches(std::string_view answer, char code) {
    return answer.size() == 1 && answer[0] == code;
}

// Reads a line and converts it with parseNumber.
inline bool readNumber(LineReader& in, int64_t& number) {
    std::string_view line;
    if (!readLine(in, line)) return false;
    number = parseNumber(line);
    return true;
}

// Reads lines until one that is a lone period, handing each earlier line, empty ones included,
// to `add`. The period itself is not handed over. Returns false if the input stops first.
template <class Add>
bool readDotList(LineReader& in, Add add) {
    std::string_view line;
    while (readLine(in, line)) {
        if (matches(line, '.')) return true;
        add(line);
    }
    return false;
}
