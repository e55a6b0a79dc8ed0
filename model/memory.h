// Blocks of memory for the quiz's arena, as the platform gives them.
#pragma once

#include <cstddef>

// The size of a large page on x86-64: the system makes one ready in a single step.
constexpr size_t largePage = 2 << 20;

// Returns `size` bytes aligned for any fundamental type, or nullptr when the system has no memory
// to give. A block of a whole number of large pages starts at one, and where the platform can,
// it is backed by large pages: a long quiz fills tens of megabytes, which the system makes ready
// in far fewer steps as large pages than as small ones.
char* allocateBlock(size_t size);

// Gives back a block from allocateBlock.
void freeBlock(char* block);
