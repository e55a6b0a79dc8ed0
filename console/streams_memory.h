// Standard streams in memory, for tests that drive the line reader and the dialogue in-process.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// From now on readInput hands out `bytes`, at most `chunk` bytes per call, then reports the end.
void useMemoryInput(std::string_view bytes, size_t chunk);

// The same, with at most chunks[0] bytes on the first call, chunks[1] on the second and so on,
// starting again at the front when the sizes run out. A size of 0 counts as 1.
void useMemoryInput(std::string_view bytes, std::vector<size_t> chunks);

// How many times readInput has been called since useMemoryInput.
size_t memoryInputReads();

// Whether readInput was called again after it had reported the end, which a reader must never do.
bool memoryInputReadAfterEnd();

// What the program has written to standard output and standard error.
std::string& memoryOutput();
std::string& memoryErrors();
