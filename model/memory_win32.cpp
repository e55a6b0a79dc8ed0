#include <windows.h>

#include "model/memory.h"

// Large pages on Windows need a privilege that an author's account does not have; ordinary
// committed pages serve.
void* takeStorage(size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void giveBackStorage(void* storage, size_t) {
    VirtualFree(storage, 0, MEM_RELEASE);
}
