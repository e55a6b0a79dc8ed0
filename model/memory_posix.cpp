#include <sys/mman.h>

#include <cstdint>

#include "model/memory.h"

namespace {

// The size of a large page on x86-64; the kernel uses one only for a whole, aligned piece.
constexpr size_t largePage = 2 << 20;

}  // namespace

void* takeStorage(size_t bytes) {
    // Mapped with a large page's worth to spare, so that an aligned start can be cut out of it.
    size_t mapped = bytes + largePage;
    void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(map);
    uintptr_t aligned = (start + largePage - 1) & ~(largePage - 1);
    if (aligned > start) munmap(map, aligned - start);
    uintptr_t end = start + mapped;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
    void* storage = reinterpret_cast<void*>(aligned);
    // Only advice: where the system has no large pages to give, small ones serve as well.
    madvise(storage, bytes, MADV_HUGEPAGE);
    return storage;
}

void giveBackStorage(void* storage, size_t bytes) {
    munmap(storage, bytes);
}
