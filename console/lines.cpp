#include "console/lines.h"

#include <algorithm>
#include <cstring>

#include "console/answer_log.h"
#include "console/output.h"
#include "console/streams.h"
#include "files/files.h"
#include "text/windows1252.h"

CutResult cutLine(std::string_view pending, bool sourceDone) {
    const void* found = std::memchr(pending.data(), '\n', std::min(pending.size(), lineLimit));
    if (found != nullptr) {
        size_t feed = static_cast<size_t>(static_cast<const char*>(found) - pending.data());
        size_t length = feed > 0 && pending[feed - 1] == '\r' ? feed - 1 : feed;
        return {Cut::line, length, feed + 1};
    }
    // A line without its line feed fills the whole buffer: it cannot be read.
    if (pending.size() >= lineLimit) return {Cut::overLimit};
    if (!sourceDone) return {Cut::needMore};
    if (pending.empty()) return {Cut::nothingLeft};
    size_t length = pending.back() == '\r' ? pending.size() - 1 : pending.size();
    return {Cut::line, length, pending.size()};
}

void readAtConsole(std::string_view name, std::string& bytes) {
    InputForm form = inputForm(bytes, true);
    if (isUtf16(form)) return;
    std::string_view base = name;
    if (size_t slash = base.find_last_of("/\\"); slash != std::string_view::npos) {
        base.remove_prefix(slash + 1);
    }
    // A byte-order mark is a character of UTF-8 itself, and stays for the reader to drop.
    AnsiRead read = readAnsiBytes(bytes);
    if (read.ansi == 0) return;
    if (form == InputForm::utf8Marked) --read.utf8;
    // A dropped file comes with its whole path; its name is enough, in the folder where it is.
    putCleaned(base);
    if (read.utf8 == 0) {
        say(" er ikke lagret som UTF-8, og er lest som Windows-1252 («ANSI» i Notisblokk).");
        return;
    }
    put(" er ikke lagret som UTF-8 hele veien: ");
    putNumber(static_cast<int64_t>(read.ansi));
    say(" tegn er lest som Windows-1252 («ANSI» i Notisblokk), resten som UTF-8.");
}

namespace {

// Up to `room` bytes as they come: from the answer file while it lasts, else standard input.
// Returns 0 once the input has ended.
size_t readSource(LineReader& in, char* into, size_t room) {
    if (!in.fromAnswerFile) {
        size_t got = in.standardInputDone ? 0 : readInput(into, room);
        in.standardInputDone = got == 0;
        return got;
    }
    size_t count = std::min(room, in.answerBytes.size());
    in.answerBytes.copy(into, count);
    in.answerBytes.remove_prefix(count);
    return count;
}

// Hands out up to `room` bytes of converted UTF-16 input. Returns 0 once the input has ended.
size_t takeUtf16(LineReader& in, char* into, size_t room) {
    Utf16Input& utf16 = in.utf16;
    return handOutConverted(utf16.text, into, room, [&](std::string& ready) {
        char raw[16 * 1024];
        size_t got = readSource(in, raw, sizeof raw);
        if (got == 0) {
            finishUtf16Bytes(utf16.bytes, ready);
            return false;
        }
        utf16BytesToUtf8(utf16.bytes, {raw, got}, ready);
        return true;
    });
}

// Looks at the first bytes read, still all in the buffer, once there are enough of them.
void settleForm(LineReader& in) {
    std::string_view start(in.buffer.get() + in.begin, in.end - in.begin);
    in.form = inputForm(start, in.sourceDone);
    switch (in.form) {
        case InputForm::undecided:
        case InputForm::plain:
            break;
        case InputForm::utf8Marked:
            // The rest is read as it comes, exactly as input without the mark.
            in.begin += 3;
            in.form = InputForm::plain;
            break;
        case InputForm::utf16le:
        case InputForm::utf16be:
            // What came after the mark is converted first; from here on the buffer holds
            // UTF-8, and the line limit counts its bytes. (A mark is recognised as soon as
            // its bytes are in, so the input has not ended yet.)
            in.utf16.bytes.bigEndian = in.form == InputForm::utf16be;
            utf16BytesToUtf8(in.utf16.bytes, start.substr(2), in.utf16.text.ready);
            in.begin = in.end = 0;
            break;
    }
}

// What happens to a line besides the dialogue's use of it.
void handOut(LineReader& in, std::string_view line) {
    if (in.fromAnswerFile) ++in.answerFileLine;
    if (in.fromAnswerFile && in.console.output) {
        putCleaned(line);
        put("\n");
    }
    if (in.log != nullptr && !in.loggedLater) logAnswer(*in.log, line);
}

// Drops what the reader holds of the line too long to be read, up to its line feed. Returns
// whether that has come: the line is gone, and what follows it is the next line.
bool dropRestOfLongLine(LineReader& in) {
    const char* from = in.buffer.get() + in.begin;
    const void* feed = std::memchr(from, '\n', in.end - in.begin);
    if (feed == nullptr) {
        in.begin = in.end;
        return false;
    }
    in.begin += static_cast<size_t>(static_cast<const char*>(feed) - from) + 1;
    in.droppingLongLine = false;
    return true;
}

}  // namespace

bool readLineUnlogged(LineReader& in, std::string_view& line) {
    in.loggedLater = true;
    bool read = readLine(in, line);
    in.loggedLater = false;
    return read;
}

void logLine(LineReader& in, std::string_view line) {
    if (in.log != nullptr) logAnswer(*in.log, line);
}

void restartReading(LineReader& in) {
    in.begin = in.end = 0;
    in.sourceDone = false;
    in.endedBy = InputEnd::none;
    in.form = InputForm::undecided;
    in.utf16 = Utf16Input{};
}

bool leaveAnswerFile(LineReader& in) {
    if (!in.fromAnswerFile || !in.console.input) return false;
    if (in.log != nullptr && in.sourceDone) answerFileDone(*in.log);
    in.fromAnswerFile = false;
    in.answerBytes = {};
    in.dropCutLine = false;
    if (in.atConsole != nullptr) in.atConsole(in);
    restartReading(in);  // on standard input, a console
    return true;
}

void dropTypedAhead(LineReader& in) {
    in.begin = in.end;
    dropConverted(in.utf16.text);
    dropConsoleInput();
}

bool readLine(LineReader& in, std::string_view& line) {
    while (in.endedBy == InputEnd::none) {
        if (in.droppingLongLine && dropRestOfLongLine(in)) in.atLongLine(in);
        std::string_view pending(in.buffer.get() + in.begin, in.end - in.begin);
        // While the form is undecided, the bytes are the start of a mark, which holds no line
        // feed: no line is cut from them before they are settled.
        CutResult cut = cutLine(pending, in.sourceDone);
        switch (cut.kind) {
            case Cut::line:
                if (in.dropCutLine && in.sourceDone && pending.back() != '\n' &&
                    cut.consumed == pending.size()) {
                    in.begin = in.end;
                    break;
                }
                line = pending.substr(0, cut.length);
                in.begin += cut.consumed;
                handOut(in, line);
                return true;
            case Cut::overLimit:
                if (in.atLongLine == nullptr || in.fromAnswerFile) {
                    in.endedBy = InputEnd::lineTooLong;
                    break;
                }
                // All that the reader holds is the start of that line.
                in.begin = in.end;
                in.droppingLongLine = true;
                break;
            case Cut::nothingLeft:
                if (!leaveAnswerFile(in)) in.endedBy = InputEnd::endOfInput;
                break;
            case Cut::needMore: {
                // Keep the unfinished line at the front so that a whole line always fits.
                std::memmove(in.buffer.get(), pending.data(), pending.size());
                in.begin = 0;
                in.end = pending.size();
                // The author has to see the prompt before we wait for the answer.
                flushOutput();
                char* into = in.buffer.get() + in.end;
                size_t room = lineLimit - in.end;
                size_t got =
                    isUtf16(in.form) ? takeUtf16(in, into, room) : readSource(in, into, room);
                if (got == 0) in.sourceDone = true;
                in.end += got;
                if (in.form == InputForm::undecided) settleForm(in);
                break;
            }
        }
    }
    return false;
}
