// Memory for the quiz's storage, as the platform gives it: one range of addresses reserved up
// front and filled from its start, so that a place in it is a 32-bit offset from its start.
#pragma once

#include <cstddef>
#include <cstdint>

// Reserves `bytes` of addresses for the quiz's storage, aligned for any type, without memory
// behind them yet; returns nullptr when the system has no such range to give. Where the platform
// can, the memory is backed by large pages: a long quiz fills its storage quickly, and the system
// makes a page ready far faster in large pieces than 4 KiB at a time.
char* reserveStorage(size_t bytes);

// Puts memory behind the `bytes` of the reservation at `at`, a multiple of 32 MiB from its start.
// Returns false when the system has no more memory to give.
bool commitStorage(char* at, size_t bytes);

// Maps `size` bytes of the file `handle`, from `offset`, read-only into the reservation from
// `at` (its start), within `room` bytes. Returns where the byte at `offset` lies, or nullptr when
// the system cannot map the file there.
const char* mapFileIntoStorage(char* at, size_t room, intptr_t handle, uint64_t offset,
                               size_t size);
