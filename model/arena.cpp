#include "model/arena.h"

#include <cstdint>

namespace {

char* newBlock(Arena& arena, size_t size) {
    // new[] gives memory aligned for any fundamental type, as allocate promises.
    arena.blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    return arena.blocks.back().get();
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
    if (size > arenaBlockSize / 4) return newBlock(arena, size);  // the current block goes on
    arena.next = newBlock(arena, arenaBlockSize);
    arena.left = arenaBlockSize;
    return allocate(arena, size, alignment);
}

void empty(Arena& arena) {
    arena = {};
}
