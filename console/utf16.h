// Converting between the program's UTF-8 and the UTF-16 of a Windows console, piece by piece.
//
// The console hands out and takes wide characters, while everything inside the program is UTF-8
// bytes. Neither side lines its pieces up with characters: a write may end inside a UTF-8
// sequence and a console read inside a surrogate pair, so each direction keeps the unfinished
// character in its state until the next piece completes it. What cannot be converted becomes
// U+FFFD, the replacement character, so that a stray byte shows as a mark instead of stopping
// the output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 on its way to the console: the sequence begun but not yet complete.
struct Utf8Decoder {
    char32_t partial = 0;    // the bits of the code point gathered so far
    uint8_t remaining = 0;   // continuation bytes still to come
    uint8_t lowest = 0x80;   // the range that the next continuation byte must be in: narrower
    uint8_t highest = 0xBF;  // after some lead bytes, so that overlong forms and surrogates fail
};

// Appends the UTF-16 of `bytes` to `out`. An invalid byte, or a sequence cut short by one that
// does not fit, becomes one U+FFFD; a sequence that is still incomplete at the end of `bytes`
// waits in `state` for the next piece.
void utf8ToUtf16(Utf8Decoder& state, std::string_view bytes, std::u16string& out);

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

// The character with which the author ends the input on a Windows console (Ctrl+Z).
constexpr char16_t consoleEnd = 0x1A;

// Converts what one read from the console returned, as utf16ToUtf8 does. Returns false when it
// holds Ctrl+Z: only what came before it is converted (a waiting surrogate included), and the
// rest of the read, the line end typed after it too, is dropped.
bool consoleToUtf8(Utf16Decoder& state, std::u16string_view units, std::string& out);
