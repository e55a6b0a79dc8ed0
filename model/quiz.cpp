#include "model/quiz.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/memory.h"

RecordStore qStore;
Text quizTitle;
char* quizStorage = nullptr;

namespace {

// As much as a 32-bit offset reaches. Only addresses are reserved; memory is put behind them as
// the quiz grows. Where a process's addresses are limited (ulimit -v), a smaller range is taken,
// down to the smallest, and the quiz then holds less.
constexpr size_t largestStorage = size_t{1} << 32;
constexpr size_t smallestStorage = 64 << 20;

// Memory is put behind the storage a large piece at a time, so that a long quiz asks the system
// only a few times.
constexpr size_t commitStep = 32 << 20;

size_t reserved = 0;   // bytes of addresses in the storage
size_t used = 0;       // bytes handed out from the start of the storage
size_t committed = 0;  // bytes with memory behind them, or taken by the input
// Where the input placed at the start of the storage lies, if any: texts within it are kept as
// they lie. The quiz's own bytes come after it, from `firstFree`.
size_t inputStart = 0;
size_t inputEnd = 0;
size_t firstFree = 0;

void reserve() {
    for (size_t size = largestStorage; size >= smallestStorage; size /= 2) {
        quizStorage = reserveStorage(size);
        if (quizStorage) {
            reserved = size;
            return;
        }
    }
    throw std::bad_alloc();
}

// Puts memory behind the storage up to `end`, reserving the storage first if need be. The
// storage's last byte stays unused, so that every offset and every size fits in 32 bits.
void growTo(size_t end) {
    if (!quizStorage) reserve();
    if (end >= reserved) throw std::bad_alloc();
    size_t wanted = std::min((end + commitStep - 1) / commitStep * commitStep, reserved);
    if (!commitStorage(quizStorage + committed, wanted - committed)) throw std::bad_alloc();
    committed = wanted;
}

// Returns the offset of `size` fresh bytes. `alignment` is a power of two, as every alignof is:
// the padding is a mask, not a division.
uint32_t allocate(size_t size, size_t alignment) {
    size_t start = (used + alignment - 1) & ~(alignment - 1);
    if (start + size > committed) growTo(start + size);
    used = start + size;
    return static_cast<uint32_t>(start);
}

template <class T>
List<T> keep(std::span<const T> items) {
    if (items.empty()) return {};
    uint32_t offset = allocate(items.size_bytes(), alignof(T));
    std::memcpy(quizStorage + offset, items.data(), items.size_bytes());
    return {offset, static_cast<uint32_t>(items.size())};
}

}  // namespace

void RecordStore::push_back(const quizSpm& record) {
    if (count == chunks.size() * chunkSize) {
        uint32_t chunk = allocate(chunkSize * sizeof(quizSpm), alignof(quizSpm));
        // Room for as many chunks as the storage can hold, so that the list of chunks never
        // moves: config.js is written ahead on another thread while the list grows.
        if (chunks.empty()) chunks.reserve(reserved / (chunkSize * sizeof(quizSpm)) + 1);
        chunks.push_back(reinterpret_cast<quizSpm*>(quizStorage + chunk));
    }
    new (&chunks[count / chunkSize][count % chunkSize]) quizSpm(record);
    ++count;
}

std::string_view placeInput(intptr_t handle, uint64_t offset, uint64_t size) {
    if (used != 0 || inputEnd != 0 || size == 0) return {};
    try {
        if (!quizStorage) reserve();
    } catch (const std::bad_alloc&) {
        return {};
    }
    // The input takes at most half of the storage; the other half is the quiz's.
    size_t room = reserved / 2;
    if (size > room) return {};
    const char* at = mapFileIntoStorage(quizStorage, room, handle, offset, size);
    if (!at) return {};
    inputStart = static_cast<size_t>(at - quizStorage);
    inputEnd = inputStart + size;
    firstFree = (inputEnd + commitStep - 1) / commitStep * commitStep;
    used = committed = firstFree;
    return {at, size};
}

Text keepText(std::string_view bytes) {
    // A line of the placed input is in the storage already.
    uintptr_t start = reinterpret_cast<uintptr_t>(bytes.data());
    uintptr_t storage = reinterpret_cast<uintptr_t>(quizStorage);
    if (inputEnd != 0 && start >= storage + inputStart && start <= storage + inputEnd &&
        bytes.size() <= storage + inputEnd - start) {
        return {static_cast<uint32_t>(start - storage), static_cast<uint32_t>(bytes.size())};
    }
    List<char> kept = keep(std::span<const char>(bytes.data(), bytes.size()));
    return {kept.offset, kept.count};
}

List<Text> keepList(std::span<const Text> items) {
    return keep(items);
}
List<bool> keepList(std::span<const bool> items) {
    return keep(items);
}
List<int64_t> keepList(std::span<const int64_t> items) {
    return keep(items);
}

void resetQuiz() {
    qStore = {};  // its chunks are in the storage emptied below
    quizTitle = {};
    // The reservation and the memory behind it stay for the next quiz: a process that authors
    // many quizzes then makes its pages ready only once.
    used = firstFree;
}
