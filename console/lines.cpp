#include "console/lines.h"

#include <algorithm>
#include <cstring>

#include "console/answer_log.h"
#include "console/output.h"
#include "console/streams.h"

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

InputForm inputForm(std::string_view start, bool sourceDone) {
    constexpr struct {
        std::string_view mark;
        InputForm form;
    } marks[] = {
        {"\xEF\xBB\xBF", InputForm::utf8Marked},
        {"\xFF\xFE", InputForm::utf16le},
        {"\xFE\xFF", InputForm::utf16be},
    };
    for (const auto& m : marks) {
        if (start.starts_with(m.mark)) return m.form;
    }
    // A pipe may hand out one byte at a time: a start that a mark begins with is not yet plain.
    for (const auto& m : marks) {
        if (!sourceDone && m.mark.starts_with(start)) return InputForm::undecided;
    }
    return InputForm::plain;
}

void appendAnswerLine(std::string& out, std::string_view line) {
    out.append(line);
    // A line of lineLimit - 1 bytes is the longest that the reader takes, with LF alone.
    if (line.size() + 2 <= lineLimit) out.push_back('\r');
    out.push_back('\n');
}

std::string textOfFile(std::string_view bytes) {
    InputForm form = inputForm(bytes, true);
    if (form == InputForm::utf8Marked) return std::string(bytes.substr(3));
    if (form != InputForm::utf16le && form != InputForm::utf16be) return std::string(bytes);
    Utf16Bytes state;
    state.bigEndian = form == InputForm::utf16be;
    std::string text;
    utf16BytesToUtf8(state, bytes.substr(2), text);
    finishUtf16Bytes(state, text);
    return text;
}

bool endsInsideLine(std::string_view file) {
    std::string_view feed = "\n";
    size_t mark = 0;
    switch (inputForm(file.substr(0, 3), true)) {
        case InputForm::utf8Marked:
            mark = 3;
            break;
        case InputForm::utf16le:
            feed = {"\n\0", 2};
            mark = 2;
            break;
        case InputForm::utf16be:
            feed = {"\0\n", 2};
            mark = 2;
            break;
        default:
            break;
    }
    return file.size() > mark && !file.ends_with(feed);
}

namespace {

// Up to `room` bytes as they come: from the answer file while it lasts, else standard input.
// Returns 0 once the input has ended.
size_t readSource(LineReader& in, char* into, size_t room) {
    if (!in.fromFile) return readInput(into, room);
    size_t count = std::min(room, in.fileBytes.size());
    in.fileBytes.copy(into, count);
    in.fileBytes.remove_prefix(count);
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

// The answer file has been read: the reader starts afresh on standard input, a console.
void goOnAtConsole(LineReader& in) {
    if (in.log != nullptr && in.sourceDone) answerFileDone(*in.log);
    in.fromFile = false;
    in.fileBytes = {};
    in.dropCutLine = false;
    if (in.atConsole != nullptr) in.atConsole(in);
    in.begin = in.end = 0;
    in.sourceDone = false;
    in.stop = InputStop::reading;
    in.form = InputForm::undecided;
    in.utf16 = Utf16Input{};
}

// What happens to a line besides the dialogue's use of it.
void handOut(LineReader& in, std::string_view line) {
    if (in.fromFile) ++in.fileLine;
    if (in.fromFile && in.echo) {
        put(line);
        put("\n");
    }
    if (in.log != nullptr) keepAnswer(*in.log, line);
}

}  // namespace

void leaveAnswerFile(LineReader& in) {
    if (in.fromFile && in.thenConsole) goOnAtConsole(in);
}

void dropTypedAhead(LineReader& in) {
    in.begin = in.end;
    dropConverted(in.utf16.text);
    dropConsoleInput();
}

bool readLine(LineReader& in, std::string_view& line) {
    while (in.stop == InputStop::reading) {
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
                if (in.fromFile || in.log != nullptr) handOut(in, line);
                return true;
            case Cut::overLimit:
                in.stop = InputStop::lineTooLong;
                break;
            case Cut::nothingLeft:
                if (in.fromFile && in.thenConsole) {
                    goOnAtConsole(in);
                    break;
                }
                in.stop = InputStop::inputEnded;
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
                bool utf16 = in.form == InputForm::utf16le || in.form == InputForm::utf16be;
                size_t got = utf16 ? takeUtf16(in, into, room) : readSource(in, into, room);
                if (got == 0) in.sourceDone = true;
                in.end += got;
                if (in.form == InputForm::undecided) settleForm(in);
                break;
            }
        }
    }
    return false;
}
