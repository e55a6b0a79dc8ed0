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
