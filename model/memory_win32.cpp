#include <windows.h>

#include "model/memory.h"

// Large pages on Windows need a privilege that an author's account does not have; ordinary
// committed pages serve.
char* reserveStorage(size_t bytes) {
    return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
}

bool commitStorage(char* storage, size_t bytes) {
    return VirtualAlloc(storage, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}
