// UTF-16 read as the program's UTF-8, piece by piece.
//
// A Windows console hands out wide characters, and a teacher's answer file may be UTF-16, while
// everything inside the program is UTF-8 bytes. Reads do not line up with characters: one may
// end inside a surrogate pair, or for a file between the two bytes of a unit, so the unfinished
// character waits in the state until the next piece completes it. What cannot be converted
// becomes U+FFFD, the replacement character, so that a stray unit shows as a mark instead of
// stopping the input. (The other way, to the console, the system converts: see
// incompleteUtf8Tail in text/utf8.h.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-16 from the console on its way into the program: a high surrogate waiting for its pair.
struct Utf16Decoder {
    char16_t high = 0;
};

// Appends the UTF-8 of `units` to `out`. A surrogate without its partner becomes U+FFFD; a
// high surrogate at the end of `units` waits in `state` for the next piece.
void utf16ToUtf8(Utf16Decoder& state, std::u16string_view units, std::string& out);

// The input has ended: a high surrogate still waiting becomes U+FFFD.
void finishUtf16(Utf16Decoder& state, std::string& out);

// A file written as UTF-16 (Notepad's "Unicode", PowerShell 5's `>`), read as bytes: the order of
// the two bytes of a unit, which its byte-order mark gave, and what a read left unfinished.
struct Utf16Bytes {
    bool bigEndian = false;
    bool halfUnit = false;  // a read ended between the two bytes of a unit
    uint8_t firstByte = 0;  // ... and this is the first of them
    Utf16Decoder units;
};

// Appends the UTF-8 of `bytes` to `out`, as utf16ToUtf8 does for units. The byte-order mark is
// not part of `bytes`; a unit or a surrogate pair cut off at the end waits in `state`.
void utf16BytesToUtf8(Utf16Bytes& state, std::string_view bytes, std::string& out);

// The input has ended: a high surrogate still waiting and an odd last byte each become U+FFFD.
void finishUtf16Bytes(Utf16Bytes& state, std::string& out);

// Converted text on its way to the line reader, from a console or an answer file in UTF-16:
// converted a read at a time, then handed out in whatever pieces the reader has room for.
struct ConvertedInput {
    std::string ready;  // converted, not yet handed out from `taken` on
    size_t taken = 0;
    bool sourceDone = false;  // the source has given its last piece
};

// Hands out up to `room` bytes of converted text. Whenever all of it has been handed out,
// `convertMore(ready)` reads and converts the next piece into the emptied `ready`, and returns
// false once the source has no more (after converting what its end completes). Returns 0 once
// everything is handed out and the source is done.
template <class ConvertMore>
size_t handOutConverted(ConvertedInput& in, char* into, size_t room, ConvertMore convertMore) {
    // A read may end inside a unit or a surrogate pair and convert to nothing yet: read again.
    while (in.taken == in.ready.size() && !in.sourceDone) {
        in.ready.clear();
        in.taken = 0;
        if (!convertMore(in.ready)) in.sourceDone = true;
    }
    size_t count = std::min(room, in.ready.size() - in.taken);
    in.ready.copy(into, count, in.taken);
    in.taken += count;
    return count;
}

// Drops what was converted and not yet handed out.
inline void dropConverted(ConvertedInput& in) {
    in.taken = in.ready.size();
}

// The character with which the author ends the input on a Windows console (Ctrl+Z).
constexpr char16_t consoleEnd = 0x1A;

// Converts what one read from the console returned, as utf16ToUtf8 does. Returns false when it
// holds Ctrl+Z: only what came before it is converted (a waiting surrogate included), and the
// rest of the read, the line end typed after it too, is dropped.
bool consoleToUtf8(Utf16Decoder& state, std::u16string_view units, std::string& out);
