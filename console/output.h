// The dialogue's output on standard output.
//
// Output is collected and written in large pieces: a scripted run from a file is not slowed by
// one write per prompt. The line reader flushes it before it waits for input, so every prompt is
// on the screen before its answer is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// What has gathered since the last flush. It goes out when it is full, so the output of a long
// scripted run is written in pieces of this size and not one prompt at a time. The count stands
// in front, beside the first bytes, so that a short run's output lies next to it in memory.
struct PendingOutput {
    size_t used = 0;
    char bytes[64 * 1024];
};
extern PendingOutput pendingOutput;

// put for a text that does not fit behind what has gathered: flushes first.
void putFlushing(std::string_view text);

// A prompt, or any text without a line end: the answer follows on the same line.
inline void put(std::string_view text) {
    // Inline, for every prompt and every echoed text passes here. An empty text may have no bytes
    // behind it at all (an empty alternative is kept that way), and memcpy must not be handed its
    // null pointer, even for no bytes.
    if (text.empty()) return;
    if (text.size() > sizeof pendingOutput.bytes - pendingOutput.used) {
        putFlushing(text);
        return;
    }
    std::memcpy(pendingOutput.bytes + pendingOutput.used, text.data(), text.size());
    pendingOutput.used += text.size();
}

// How many bytes the control character at the start of `text` takes: a C0 control or DEL one,
// a C1 control (U+0080 to U+009F, which some terminals obey as well) its two of UTF-8; 0 for
// any other character.
inline size_t controlAt(std::string_view text) {
    auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x20 || byte == 0x7F) return 1;
    if (byte != 0xC2 || text.size() < 2) return 0;
    auto next = static_cast<unsigned char>(text[1]);
    return next >= 0x80 && next <= 0x9F ? 2 : 0;
}

// A text that came from a file or was typed, as the screen shows it: each control character
// (the start of an escape sequence that would move the cursor, colour the screen or retitle the
// window) as a blank, as the overview shows them; but a line feed, which no line read and no
// text of a quiz holds, ends a line of a message that quotes them.
void putCleaned(std::string_view text);

// Whether putText cleans: set for a run whose output is a console and whose answers are typed or
// come from a named file (a script's redirected output, even to a console, stays byte for byte).
extern bool cleaningTexts;

// A text of the quiz in a prompt (an alternative before its ": "): cleaned where cleaningTexts.
inline void putText(std::string_view text) {
    if (cleaningTexts) {
        putCleaned(text);
    } else {
        put(text);
    }
}

// A message: the text and a line end.
inline void say(std::string_view text) {
    put(text);
    put("\n");
}

// A blank line.
inline void blank() {
    put("\n");
}

// An integer in decimal, as part of a prompt or message.
void putNumber(int64_t value);

// Hands everything collected so far to standard output.
void flushOutput();

// From now on, the place in the dialogue is tracked, for placeShown: what was shown of the question
// being typed, from its heading up to its first step, and of the step that waits for an answer
// (its instructions, the items read so far, its prompt), so that a notice that comes in between
// can show the place again. Only a run that may show such a notice needs it, and no other pays
// for it.
void trackPlaceShown();

// The marks of the place, for the inline calls below.
extern bool placeTracked;
void markQuestion();
void markStep();

// A question's heading begins here.
inline void markQuestionShown() {
    if (placeTracked) markQuestion();
}

// A step of the question (or of the dialogue) begins here: a prompt or a list, with what comes
// before it.
inline void markStepShown() {
    if (placeTracked) markStep();
}

// The heading and the step as they were shown; the step cut to its last lines when long.
std::string placeShown();

// While `silent`, what is put goes nowhere: a quiz read from a file only to print its answers
// (`quizkonfig --svar`) holds the dialogue without showing it.
void silenceOutput(bool silent);
