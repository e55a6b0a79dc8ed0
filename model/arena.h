// Memory for the quiz's texts and lists: blocks that are filled from the front and never freed
// one by one. A quiz keeps a great many small texts for the whole run and drops them all at once
// at its end; an allocation of its own for each text would cost more than the text itself.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/memory.h"

struct FreeBlock {
    void operator()(char* block) const { freeBlock(block); }
};

struct Arena {
    std::vector<std::unique_ptr<char, FreeBlock>> blocks;
    char* next = nullptr;  // the first free byte of the newest ordinary block
    size_t left = 0;       // free bytes from `next` to the end of that block
};

// The first block is small, so that a small quiz needs little memory; every later one is a large
// page (model/memory.h), which the system makes ready in one step instead of one small page at a
// time. A piece larger than a quarter of a block gets a block of its own, so that little of a
// block is ever left unused.
constexpr size_t firstArenaBlock = 64 * 1024;

// Returns `size` bytes aligned to `alignment` (a power of two, at most that of std::max_align_t),
// valid until the arena is released. Throws std::bad_alloc when the system has no memory to give.
char* allocate(Arena& arena, size_t size, size_t alignment);

// Frees every block and leaves the arena as new; what it gave out before is no longer valid.
void release(Arena& arena);
