#include "console/lines.h"

#include <algorithm>
#include <cstring>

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
    if (pending.empty()) return {Cut::none};
    size_t length = pending.back() == '\r' ? pending.size() - 1 : pending.size();
    return {Cut::line, length, pending.size()};
}

bool readLine(LineReader& in, std::string_view& line) {
    while (in.stop == InputStop::none) {
        std::string_view pending(in.buffer.get() + in.begin, in.end - in.begin);
        CutResult cut = cutLine(pending, in.inputEnded);
        switch (cut.kind) {
            case Cut::line:
                line = pending.substr(0, cut.length);
                in.begin += cut.consumed;
                return true;
            case Cut::tooLong:
                in.stop = InputStop::tooLong;
                break;
            case Cut::none:
                in.stop = InputStop::ended;
                break;
            case Cut::needMore: {
                // Keep the unfinished line at the front so that a whole line always fits.
                std::memmove(in.buffer.get(), pending.data(), pending.size());
                in.begin = 0;
                in.end = pending.size();
                // The author has to see the prompt before we wait for the answer.
                flushOutput();
                size_t got = readInput(in.buffer.get() + in.end, lineLimit - in.end);
                if (got == 0) in.inputEnded = true;
                in.end += got;
                break;
            }
        }
    }
    return false;
}
