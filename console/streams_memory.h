// Standard streams in memory, for tests that drive the line reader and the dialogue in-process.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// From now on readInput hands out `bytes`, at most `chunk` bytes per call, then reports the end.
void useMemoryInput(std::string_view bytes, size_t chunk);

// How many times readInput has been called since useMemoryInput.
size_t memoryInputReads();

// What the program has written to standard output and standard error.
std::string& memoryOutput();
std::string& memoryErrors();
