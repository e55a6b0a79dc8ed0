// Reading the author's answers from standard input, one line at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/converted_input.h"
#include "console/streams.h"
#include "text/answer_lines.h"
#include "text/input_form.h"
#include "text/utf16.h"

struct AnswerLog;

// The longest line that can be read, counted with its line end.
constexpr size_t lineLimit = longestAnswerLine + 1;

// How cutting the next line out of the bytes read so far turned out.
enum class Cut {
    line,         // a line is ready: `length` bytes of text, `consumed` bytes with its line end
    needMore,     // no whole line yet: more input is needed
    overLimit,    // the line does not fit within lineLimit
    nothingLeft,  // the source is done and every byte has been handed out
};

struct CutResult {
    Cut kind;
    size_t length = 0;
    size_t consumed = 0;
};

// Cuts the first line from `pending`, the bytes read but not yet handed out. A line ends at a
// line feed; one carriage return before it goes too, so lines typed as CR LF arrive without
// either. Once `sourceDone` (nothing more will be read), what is left is the last line (one
// trailing CR dropped).
CutResult cutLine(std::string_view pending, bool sourceDone);

// Reads a file that a person at a console gives the program (named, dropped or offered) as
// readAnsiBytes (text/windows1252.h) does, and says so in one line when it read a byte as
// Windows-1252: æ, ø and å saved as ANSI would otherwise go into config.js as bytes that the quiz
// page cannot show. UTF-16 with its mark stays as it is. (The program's own unfinished logs hold
// the bytes as they were typed, and are not read so: a quiz resumed is the one typed, however
// often it is resumed.)
void readAtConsole(std::string_view name, std::string& bytes);

// UTF-16 input on its way to the line reader.
struct Utf16Input {
    Utf16Bytes bytes;
    ConvertedInput text;
};

// Why a reader hands out no more lines.
enum class InputEnd {
    none,         // it has not ended: the next call reads on
    endOfInput,   // the input has ended: its end, a closed pipe, Ctrl+Z
    lineTooLong,  // a line did not fit within lineLimit
};

// One reader on standard input for the whole run; every answer is read through it.
struct LineReader {
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(lineLimit);
    size_t begin = 0;  // the bytes read but not yet handed out are buffer[begin, end)
    size_t end = 0;
    bool sourceDone = false;  // standard input (or the answer file) has given its last byte
    // Standard input itself has ended: a reader that goes back to it after an answer file (an
    // offer taken with the input's last line) finds it ended, and never reads it again.
    bool standardInputDone = false;
    InputEnd endedBy = InputEnd::none;
    InputForm form = InputForm::undecided;  // plain, utf16le or utf16be once decided
    Utf16Input utf16;

    // Who reads and who types (console/streams.h): a line from the answer file is shown after
    // its prompt, as if typed, where the output is a console; where the input is one, the
    // dialogue goes on there once the file has ended; a person at both is told at once of an
    // answer read otherwise than it may have been meant (a number that is none, a picture not
    // found).
    Console console;

    // Answers from a file named on the command line come first, read whole already: the bytes
    // not yet taken into the buffer.
    bool fromAnswerFile = false;  // the lines come from that file
    std::string_view answerBytes;
    // A last line of the file without its line end is not handed out: in an unfinished log it
    // is what a run that was cut off (a power cut, a crash) wrote of a line, not an answer.
    bool dropCutLine = false;
    std::string_view answerFile;  // its name, for the notes
    size_t answerFileLine = 0;    // how many lines have been handed out from it
    // Called when the file has ended and the console takes over.
    void (*atConsole)(LineReader& in) = nullptr;
    // Called, where set, after a line typed at the console that is too long to be read: the line
    // is dropped up to its line feed, and the next one is read. Unset, such a line ends the input
    // (InputEnd::lineTooLong), as it does in every line of a file.
    void (*atLongLine)(LineReader& in) = nullptr;
    bool droppingLongLine = false;  // the rest of such a line has not come yet
    // Where the dialogue notes the lines of the file that did not fit where they were read, for
    // a person at a console; null where nobody reads them.
    std::vector<std::string>* notes = nullptr;
    // Where every line handed out is logged for a person at a console, or null.
    AnswerLog* log = nullptr;
    // The line being read is logged by the dialogue once it takes it (readLineUnlogged).
    bool loggedLater = false;
};

// Waits for the next line and sets `line` to its text, which stays valid until the next read.
// Returns false when there is no line: the input has ended or the line is too long for the
// limit; `endedBy` then says which, and every later call returns false at once without reading.
bool readLine(LineReader& in, std::string_view& line);

// readLine for an answer that the dialogue may refuse and ask again where a person types it: the
// line is not logged until logLine, so that a slip asked again is not in the answers kept.
bool readLineUnlogged(LineReader& in, std::string_view& line);

// Logs a line that readLineUnlogged read, now that the dialogue takes it.
void logLine(LineReader& in, std::string_view line);

// Whether the line just read was typed by a person at the console (not replayed from a file):
// a slip there is asked again.
inline bool typedAtConsole(const LineReader& in) {
    return in.console.person() && !in.fromAnswerFile;
}

// The reader starts afresh on its next source: nothing of the last one is held, and the form of
// the next one (a mark, UTF-16) is told by its own first bytes.
void restartReading(LineReader& in);

// Stops reading the answer file, if the reader goes on at the console after it: what is left of
// the file is not read, and the next line is typed. Returns whether it did.
bool leaveAnswerFile(LineReader& in);

// Drops what was typed and not yet taken as an answer: what the reader holds already and what
// waits at the console (console/streams.h), so that keys pressed while the program did something
// else answer nothing.
void dropTypedAhead(LineReader& in);
