#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>

#include "model/memory.h"

namespace {

// The size of a large page on x86-64; the kernel uses one only for a whole, aligned piece.
constexpr size_t largePage = 2 << 20;

// Where a file is mapped into the storage, for the handler below.
std::atomic<uintptr_t> fileStart{0};
std::atomic<uintptr_t> fileEnd{0};

// A file that shrinks while it is mapped (cut short by another program) leaves pages with
// nothing behind them, and touching one raises SIGBUS. The input must never crash the program:
// from the first such page on, the file reads as zero bytes instead, as if it had been filled
// with them. Any other SIGBUS is what it always was.
void onBusError(int, siginfo_t* info, void*) {
    uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    uintptr_t start = fileStart.load();
    uintptr_t end = fileEnd.load();
    if (at >= start && at < end) {
        uintptr_t page = at & ~(static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) - 1);
        void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) return;
    }
    signal(SIGBUS, SIG_DFL);  // the fault comes again, and ends the program as it would have
}

}  // namespace

char* reserveStorage(size_t bytes) {
    // Mapped with a large page's worth to spare, so that an aligned start can be cut out of it.
    // Inaccessible until committed: the system then counts only the memory that is in use, and
    // a system that promises no more memory than it has refuses the commit, not a later write.
    size_t mapped = bytes + largePage;
    void* map =
        mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(map);
    uintptr_t aligned = (start + largePage - 1) & ~(largePage - 1);
    if (aligned > start) munmap(map, aligned - start);
    uintptr_t end = start + mapped;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
    char* storage = reinterpret_cast<char*>(aligned);
    // Only advice: where the system has no large pages to give, small ones serve as well.
    madvise(storage, bytes, MADV_HUGEPAGE);
    return storage;
}

bool commitStorage(char* at, size_t bytes) {
    return mprotect(at, bytes, PROT_READ | PROT_WRITE) == 0;
}

const char* mapFileIntoStorage(char* at, size_t room, intptr_t handle, uint64_t offset,
                               size_t size) {
    // A mapping starts at a page of the file: the bytes in front of `offset` come along.
    uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    size_t before = static_cast<size_t>(offset % page);
    if (size > room || before > room - size) return nullptr;
    void* map = mmap(at, before + size, PROT_READ, MAP_PRIVATE | MAP_FIXED,
                     static_cast<int>(handle), static_cast<off_t>(offset - before));
    if (map == MAP_FAILED) {
        // The range may have lost its reservation; it is taken back, inaccessible again.
        mmap(at, before + size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED,
             -1, 0);
        return nullptr;
    }
    fileStart = reinterpret_cast<uintptr_t>(at);
    fileEnd = reinterpret_cast<uintptr_t>(at + before + size);
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
    return at + before;
}
