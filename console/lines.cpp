#include "console/lines.h"

#include <algorithm>
#include <cstring>

#include "console/answer_log.h"
#include "console/output.h"
#include "console/streams.h"

CutResult cutLine(std::string_view pending, bool inputEnded) {
    const void* found = std::memchr(pending.data(), '\n', std::min(pending.size(), lineLimit));
    if (found != nullptr) {
        size_t feed = static_cast<size_t>(static_cast<const char*>(found) - pending.data());
        size_t length = feed > 0 && pending[feed - 1] == '\r' ? feed - 1 : feed;
        return {Cut::line, length, feed + 1};
    }
    // A line without its line feed fills the whole buffer: it cannot be read.
    if (pending.size() >= lineLimit) return {Cut::tooLong};
    if (!inputEnded) return {Cut::needMore};
    if (pending.empty()) return {Cut::inputEnded};
    size_t length = pending.back() == '\r' ? pending.size() - 1 : pending.size();
    return {Cut::line, length, pending.size()};
}

InputForm inputForm(std::string_view start, bool inputEnded) {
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
        if (!inputEnded && m.mark.starts_with(start)) return InputForm::undecided;
    }
    return InputForm::plain;
}

namespace {

// Hands out up to `room` bytes of converted UTF-16 input, reading and converting more when all
// that was converted has been handed out. Returns 0 once the input has ended.
size_t takeUtf16(Utf16Input& in, char* into, size_t room) {
    // A read may end inside a unit or a surrogate pair and give nothing yet: read again.
    while (in.taken == in.ready.size() && !in.ended) {
        in.ready.clear();
        in.taken = 0;
        char raw[16 * 1024];
        size_t got = readInput(raw, sizeof raw);
        if (got == 0) {
            in.ended = true;
            finishUtf16Bytes(in.bytes, in.ready);
        } else {
            utf16BytesToUtf8(in.bytes, {raw, got}, in.ready);
        }
    }
    size_t count = std::min(room, in.ready.size() - in.taken);
    std::memcpy(into, in.ready.data() + in.taken, count);
    in.taken += count;
    return count;
}

// Looks at the first bytes read, still all in the buffer, once there are enough of them.
void settleForm(LineReader& in) {
    std::string_view start(in.buffer.get() + in.begin, in.end - in.begin);
    in.form = inputForm(start, in.inputEnded);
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
            utf16BytesToUtf8(in.utf16.bytes, start.substr(2), in.utf16.ready);
            in.begin = in.end = 0;
            break;
    }
}

// The answer file has been read: the reader starts afresh on standard input, a console.
void goOnAtConsole(LineReader& in) {
    closeAnswerFile();
    in.fromFile = false;
    in.begin = in.end = 0;
    in.inputEnded = false;
    in.stop = InputStop::reading;
    in.form = InputForm::undecided;
    in.utf16 = Utf16Input{};
}

// What happens to a line besides the dialogue's use of it.
void handOut(LineReader& in, std::string_view line) {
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

bool readLine(LineReader& in, std::string_view& line) {
    while (in.stop == InputStop::reading) {
        std::string_view pending(in.buffer.get() + in.begin, in.end - in.begin);
        // While the form is undecided, the bytes are the start of a mark, which holds no line
        // feed: no line is cut from them before they are settled.
        CutResult cut = cutLine(pending, in.inputEnded);
        switch (cut.kind) {
            case Cut::line:
                line = pending.substr(0, cut.length);
                in.begin += cut.consumed;
                if (in.fromFile || in.log != nullptr) handOut(in, line);
                return true;
            case Cut::tooLong:
                in.stop = InputStop::tooLong;
                break;
            case Cut::inputEnded:
                if (in.fromFile && in.thenConsole) {
                    goOnAtConsole(in);
                    break;
                }
                in.stop = InputStop::ended;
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
                size_t got = utf16 ? takeUtf16(in.utf16, into, room) : readInput(into, room);
                if (got == 0) in.inputEnded = true;
                in.end += got;
                if (in.form == InputForm::undecided) settleForm(in);
                break;
            }
        }
    }
    return false;
}
