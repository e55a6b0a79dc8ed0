#include "console/output.h"

#include <charconv>

#include "console/streams.h"

// Zeroed with the program's other static memory: no code runs at start to set it up.
constinit PendingOutput pendingOutput{};

namespace {
bool silenced = false;
}

void putFlushing(std::string_view text) {
    flushOutput();
    if (text.size() > sizeof pendingOutput.bytes) {
        if (!silenced) writeOutput(text);
        return;
    }
    std::memcpy(pendingOutput.bytes, text.data(), text.size());
    pendingOutput.used = text.size();
}

void putNumber(int64_t value) {
    char digits[24];
    put({digits,
         static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)});
}

void flushOutput() {
    if (pendingOutput.used == 0) return;
    if (!silenced) writeOutput({pendingOutput.bytes, pendingOutput.used});
    pendingOutput.used = 0;
}

void silenceOutput(bool silent) {
    flushOutput();
    silenced = silent;
}
