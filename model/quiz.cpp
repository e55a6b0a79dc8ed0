#include "model/quiz.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/memory.h"

RecordStore qStore;
Text quizTitle;

namespace {

// Texts and lists are bump-allocated from large blocks: one heap block per text would roughly
// double the memory that a long quiz needs.
constexpr size_t blockSize = 4 << 20;

struct Block {
    char* bytes;
    size_t size;
    size_t used;
};

std::vector<Block> blocks;

// Takes a new block for `size` bytes: fresh storage is aligned for any type, so it needs no
// padding.
void* allocateFresh(size_t size) {
    size_t fresh = std::max(size, blockSize);
    char* bytes = static_cast<char*>(takeStorage(fresh));
    if (!bytes) throw std::bad_alloc();
    blocks.push_back(Block{bytes, fresh, size});
    return bytes;
}

// `alignment` is a power of two, as every alignof is: the padding is a mask, not a division.
void* allocate(size_t size, size_t alignment) {
    if (blocks.empty()) return allocateFresh(size);
    Block& last = blocks.back();
    size_t start = (last.used + alignment - 1) & ~(alignment - 1);
    if (start + size > last.size) return allocateFresh(size);
    last.used = start + size;
    return last.bytes + start;
}

template <class T>
List<T> keep(std::span<const T> items) {
    if (items.empty()) return {};
    void* place = allocate(items.size_bytes(), alignof(T));
    std::memcpy(place, items.data(), items.size_bytes());
    return {static_cast<const T*>(place), items.size()};
}

}  // namespace

void RecordStore::push_back(const quizSpm& record) {
    if (count == chunks.size() * chunkSize) {
        void* chunk = allocate(chunkSize * sizeof(quizSpm), alignof(quizSpm));
        chunks.push_back(static_cast<quizSpm*>(chunk));
    }
    new (&chunks[count / chunkSize][count % chunkSize]) quizSpm(record);
    ++count;
}

Text keepText(std::string_view bytes) {
    List<char> kept = keep(std::span<const char>(bytes.data(), bytes.size()));
    return {kept.data(), kept.size()};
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
    qStore = {};  // its chunks are in the storage given back below
    quizTitle = {};
    for (const Block& block : blocks)
        giveBackStorage(block.bytes, block.size);
    blocks.clear();
}
