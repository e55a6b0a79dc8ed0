#include "model/arena.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace {

char* newBlock(Arena& arena, size_t size) {
    // Owned from the start: if the list of blocks cannot grow, the block is freed again.
    std::unique_ptr<char, FreeBlock> block(allocateBlock(size));
    if (block == nullptr) throw std::bad_alloc();
    char* at = block.get();
    arena.blocks.push_back(std::move(block));
    return at;
}

}  // namespace

char* allocate(Arena& arena, size_t size, size_t alignment) {
    size_t padding = -reinterpret_cast<uintptr_t>(arena.next) & (alignment - 1);
    if (arena.next != nullptr && padding + size <= arena.left) {
        char* at = arena.next + padding;
        arena.next = at + size;
        arena.left -= padding + size;
        return at;
    }
    size_t blockSize = arena.next == nullptr ? firstArenaBlock : largePage;
    if (size > blockSize / 4) return newBlock(arena, size);  // the current block goes on
    arena.next = newBlock(arena, blockSize);
    arena.left = blockSize;
    return allocate(arena, size, alignment);
}

void release(Arena& arena) {
    arena = {};
}
