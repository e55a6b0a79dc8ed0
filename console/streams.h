// The process's standard streams, as the platform gives them.
//
// Everything inside the program is bytes (UTF-8 when typed on a console). Where a stream is a
// console window, the platform's implementation converts to and from the console's own
// characters; where it is a file or a pipe, bytes pass unchanged and a line feed stays a line
// feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Which of the standard streams are a console (a terminal, a console window). Found once, at
// the start, and carried through the run: everything that depends on who reads and who types
// goes by this one value.
struct Console {
    bool input = false;   // a person types the answers
    bool output = false;  // a person reads what the program prints
    // Both: a person sits at the console, who is asked, told and offered what a script is not.
    bool person() const { return input && output; }
};

// Readies the streams for the run and tells which of them are a console; called once, first
// thing in main.
Console prepareStreams();

// Reads what standard input has, up to `room` bytes, waiting if it has nothing yet. Returns 0 once
// the input has ended: its end, a closed pipe, a read error, or Ctrl+Z on a console (on a Windows
// console also Ctrl+C and Ctrl+Break, after which nothing more is taken, not even the rest of a
// line typed before). After it has returned 0 it is not called again.
size_t readInput(char* into, size_t room);

// Writes all of the bytes to standard output or standard error. Failures (a closed pipe, a full
// disk) are ignored: the dialogue goes on whether or not anybody reads it.
void writeOutput(std::string_view bytes);
void writeError(std::string_view bytes);

// The console window where it was opened for this program alone, as a double-click on Windows
// opens one and closes it the moment the program ends, and not shared with a shell that stays.
// Anywhere else, and on a platform whose terminals outlive their programs, these do nothing.

// Gives that window the title `title`.
void titleOwnWindow(std::string_view title);

// When standard input and output are that window: shows `prompt` and waits for a line typed
// after it (or Ctrl+Z, Ctrl+C, Ctrl+Break), so that what the program printed last can be read
// before the window closes.
void waitInOwnWindow(std::string_view prompt);

// Drops what was typed at the console and not yet read (a terminal's queue, a Windows console's
// input buffer), so that keys pressed while the program did something else answer nothing.
// Does nothing where standard input is not a console.
void dropConsoleInput();

// How many characters a line of the console window holds, for lines that must fit on one; 80
// where it cannot be told.
size_t consoleWidth();
