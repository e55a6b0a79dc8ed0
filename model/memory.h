// Memory for the quiz's storage, as the platform gives it: one range of addresses reserved up
// front and filled from its start, so that a place in it is a 32-bit offset from its start.
#pragma once

#include <cstddef>

// Reserves `bytes` of addresses for the quiz's storage, aligned for any type, without memory
// behind them yet; returns nullptr when the system has no such range to give. Where the platform
// can, the memory is backed by large pages: a long quiz fills its storage quickly, and the system
// makes a page ready far faster in large pieces than 4 KiB at a time.
char* reserveStorage(size_t bytes);

// Puts memory behind the first `bytes` of the reservation at `storage`, which may already have
// some. Returns false when the system has no more memory to give.
bool commitStorage(char* storage, size_t bytes);
