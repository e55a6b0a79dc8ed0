#include "console/output.h"

#include <algorithm>
#include <cstdint>

#include "console/streams.h"
#include "text/decimal.h"

// Zeroed with the program's other static memory: no code runs at start to set it up.
constinit PendingOutput pendingOutput{};

namespace {

bool silenced = false;

// The place in the dialogue, while `placeTracked`: positions count the bytes put since tracking
// began, shown or not. The heading runs from headingFrom to headingTo, the step from stepFrom on.
uint64_t putCount = 0;
uint64_t headingFrom = 0;
uint64_t headingTo = 0;
uint64_t stepFrom = 0;
bool headingOpen = false;  // no step of the question has begun yet
std::string heading;
std::string step;
constexpr size_t headingKept = 1024;
constexpr size_t stepKept = 16 * 1024;

// The part of `bytes`, written from position `at`, that lies in [from, to).
std::string_view within(std::string_view bytes, uint64_t at, uint64_t from, uint64_t to) {
    uint64_t begin = std::max(at, from);
    uint64_t end = std::min(at + bytes.size(), to);
    if (begin >= end) return {};
    return bytes.substr(static_cast<size_t>(begin - at), static_cast<size_t>(end - begin));
}

// Bytes that were put, and written to the screen where `shown`.
void placeWritten(std::string_view bytes, bool shown) {
    uint64_t at = putCount;
    putCount += bytes.size();
    if (!shown) return;
    uint64_t headingEnd = headingOpen ? UINT64_MAX : headingTo;
    std::string_view inHeading = within(bytes, at, headingFrom, headingEnd);
    heading.append(inHeading.substr(0, headingKept - std::min(headingKept, heading.size())));
    step.append(within(bytes, at, stepFrom, UINT64_MAX));
    if (step.size() > 2 * stepKept) {
        // A long list: its last items, from the start of a line.
        size_t cut = step.find('\n', step.size() - stepKept);
        step.erase(0, cut == std::string::npos ? step.size() - stepKept : cut + 1);
    }
}

}  // namespace

bool placeTracked = false;

void trackPlaceShown() {
    placeTracked = true;
}

void markQuestion() {
    headingFrom = putCount + pendingOutput.used;
    headingOpen = true;
    heading.clear();
    // Until its first step, what is shown is the heading's.
    stepFrom = UINT64_MAX;
    step.clear();
}

void markStep() {
    stepFrom = putCount + pendingOutput.used;
    step.clear();
    if (headingOpen) headingTo = stepFrom;
    headingOpen = false;
}

std::string placeShown() {
    return heading + step;
}

void putFlushing(std::string_view text) {
    flushOutput();
    if (text.size() > sizeof pendingOutput.bytes) {
        if (!silenced) writeOutput(text);
        if (placeTracked) placeWritten(text, !silenced);
        return;
    }
    std::memcpy(pendingOutput.bytes, text.data(), text.size());
    pendingOutput.used = text.size();
}

bool cleaningTexts = false;

void putCleaned(std::string_view text) {
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t control = text[i] == '\n' ? 0 : controlAt(text.substr(i));
        if (control == 0) continue;
        put(text.substr(from, i - from));
        put(" ");
        i += control - 1;
        from = i + 1;
    }
    put(text.substr(from));
}

void putNumber(int64_t value) {
    put(decimal(value).view());
}

void flushOutput() {
    if (pendingOutput.used == 0) return;
    std::string_view bytes(pendingOutput.bytes, pendingOutput.used);
    if (!silenced) writeOutput(bytes);
    if (placeTracked) placeWritten(bytes, !silenced);
    pendingOutput.used = 0;
}

void silenceOutput(bool silent) {
    flushOutput();
    silenced = silent;
}
