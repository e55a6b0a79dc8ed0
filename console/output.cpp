#include "console/output.h"

#include <charconv>

#include "console/streams.h"

// Zeroed with the program's other static memory: no code runs at start to set it up.
constinit PendingOutput pendingOutput{};

namespace {

bool silenced = false;

// What was written after the last line end, up to a line's worth, while `trackingLastLine`.
bool trackingLastLine = false;
std::string lastLine;

void written(std::string_view bytes) {
    if (!trackingLastLine) return;
    size_t feed = bytes.rfind('\n');
    if (feed != std::string_view::npos) {
        lastLine.assign(bytes.substr(feed + 1));
    } else {
        lastLine.append(bytes);
    }
    constexpr size_t kept = 1024;
    if (lastLine.size() > kept) lastLine.erase(0, lastLine.size() - kept);
}

}  // namespace

void trackLineShown() {
    trackingLastLine = true;
}

std::string lineShown() {
    return lastLine;
}

void putFlushing(std::string_view text) {
    flushOutput();
    if (text.size() > sizeof pendingOutput.bytes) {
        if (!silenced) {
            writeOutput(text);
            written(text);
        }
        return;
    }
    std::memcpy(pendingOutput.bytes, text.data(), text.size());
    pendingOutput.used = text.size();
}

bool cleaningTexts = false;

void putCleaned(std::string_view text) {
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t control = controlAt(text.substr(i));
        if (control == 0) continue;
        put(text.substr(from, i - from));
        put(" ");
        i += control - 1;
        from = i + 1;
    }
    put(text.substr(from));
}

void putNumber(int64_t value) {
    char digits[24];
    put({digits,
         static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)});
}

void flushOutput() {
    if (pendingOutput.used == 0) return;
    if (!silenced) {
        writeOutput({pendingOutput.bytes, pendingOutput.used});
        written({pendingOutput.bytes, pendingOutput.used});
    }
    pendingOutput.used = 0;
}

void silenceOutput(bool silent) {
    flushOutput();
    silenced = silent;
}
