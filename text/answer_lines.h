// The lines of an answer file: how long one may be, and how one is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest answer line, without its line end: the reader takes 64 KiB counted with the line
// feed.
constexpr size_t longestAnswerLine = 64 * 1024 - 1;

// Whether `text` can be given back to the reader as one answer line and come back unchanged. A
// text that ends in a carriage return needs the CR LF behind it (the reader drops one CR before
// the line feed), and so one byte less of room.
inline bool fitsAnswerLine(std::string_view text) {
    return text.size() <= (text.ends_with('\r') ? longestAnswerLine - 1 : longestAnswerLine);
}

// Appends `line` as an answer file has it: the line and CR LF, or LF alone for a line of
// longestAnswerLine bytes, which CR LF would take past what the reader takes. Either way the
// reader gives back exactly `line`, for a line that fitsAnswerLine.
void appendAnswerLine(std::string& out, std::string_view line);

// Whether the bytes of a file stop inside a line: they hold a line and have no line feed after
// the last one, in the form that the file's mark gives.
bool endsInsideLine(std::string_view file);
