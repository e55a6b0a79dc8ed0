#include "model/arena.h"

#include <cstdint>
#include <new>

namespace {

char* newBlock(Arena& arena, size_t size) {
    arena.blocks.reserve(arena.blocks.size() + 1);  // so that the block cannot be lost below
    char* block = allocateBlock(size);
    if (block == nullptr) throw std::bad_alloc();
    arena.blocks.emplace_back(block);
    return block;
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

void empty(Arena& arena) {
    arena = {};
}
