// Memory for the quiz's storage, as the platform gives it.
#pragma once

#include <cstddef>

// Returns `bytes` of fresh memory for the quiz's storage, aligned for any type, or nullptr when
// the system has none to give. Where the platform can, the memory is backed by large pages: a
// long quiz fills its storage quickly, and the system makes a page ready far faster in large
// pieces than 4 KiB at a time.
void* takeStorage(size_t bytes);

// Gives back what takeStorage returned; `bytes` is the size that was asked for.
void giveBackStorage(void* storage, size_t bytes);
