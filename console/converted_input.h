// Text from the console or from a UTF-16 answer file on its way to the line reader: converted a
// read at a time, handed out in the pieces that the reader has room for, and the console's own
// end of the input (Ctrl+Z) found in what it gives.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/utf16.h"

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
inline bool consoleToUtf8(Utf16Decoder& state, std::u16string_view units, std::string& out) {
    size_t end = units.find(consoleEnd);
    utf16ToUtf8(state, units.substr(0, end), out);
    if (end == std::u16string_view::npos) return true;
    finishUtf16(state, out);
    return false;
}
