#include <windows.h>

#include "model/memory.h"

// Large pages on Windows need a privilege that an author's account does not have; ordinary
// committed pages serve.
char* reserveStorage(size_t bytes) {
    return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
}

bool commitStorage(char* at, size_t bytes) {
    return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

// Windows reads its input (standard input says it is never a file to map).
const char* mapFileIntoStorage(char*, size_t, intptr_t, uint64_t, size_t) {
    return nullptr;
}
