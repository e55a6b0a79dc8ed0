// Memory for the quiz's texts and lists: blocks that are filled from the front and never freed
// one by one. A quiz keeps tens of thousands of small texts for the whole run and drops them all
// at once at its end; one allocation per text would cost more than the texts themselves.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

struct Arena {
    std::vector<std::unique_ptr<char[]>> blocks;
    char* next = nullptr;  // the first free byte of the newest block
    size_t left = 0;       // free bytes from `next` to the end of that block
};

// The size of an ordinary block. A piece larger than a quarter of it gets a block of its own, so
// that little of a block is ever left unused.
constexpr size_t arenaBlockSize = 64 * 1024;

// Returns `size` bytes aligned to `alignment` (a power of two, at most that of std::max_align_t),
// valid until the arena is emptied. Throws std::bad_alloc when the system has no memory to give.
char* allocate(Arena& arena, size_t size, size_t alignment);

// Frees every block; what the arena gave out before is no longer valid.
void empty(Arena& arena);
