#include <sys/mman.h>

#include <cstdlib>

#include "model/memory.h"

char* allocateBlock(size_t size) {
    if (size % largePage != 0) return static_cast<char*>(std::malloc(size));
    void* block = std::aligned_alloc(largePage, size);
    // Only advice: where the system has no large pages to give, small ones serve as well.
    if (block != nullptr) madvise(block, size, MADV_HUGEPAGE);
    return static_cast<char*>(block);
}

void freeBlock(char* block) {
    std::free(block);
}
