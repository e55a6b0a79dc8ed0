// The dialogue's output on standard output.
//
// Output is collected and written in large pieces: a scripted run from a file is not slowed by
// one write per prompt. The line reader flushes it before it waits for input, so every prompt is
// on the screen before its answer is read.
#pragma once

#include <cstdint>
#include <string_view>

// A prompt, or any text without a line end: the answer follows on the same line.
void put(std::string_view text);

// A message: the text and a line end.
void say(std::string_view text);

// A blank line.
void blank();

// An integer in decimal, as part of a prompt or message.
void putNumber(int64_t value);

// Hands everything collected so far to standard output.
void flushOutput();
