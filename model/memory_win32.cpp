#include <cstdlib>

#include "model/memory.h"

// Large pages on Windows need a privilege that an author's account does not have; ordinary pages
// serve.
char* allocateBlock(size_t size) {
    return static_cast<char*>(std::malloc(size));
}

void freeBlock(char* block) {
    std::free(block);
}
