#include "model/quiz.h"

#include <algorithm>
#include <cstring>
#include <memory>

std::deque<quizSpm> qStore;
Text quizTitle;

namespace {

// Texts and lists are bump-allocated from large blocks: one heap block per text would roughly
// double the memory that a long quiz needs.
constexpr size_t blockSize = 4 << 20;

struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    size_t used = 0;
};

std::vector<Block> blocks;

void* allocate(size_t size, size_t alignment) {
    if (!blocks.empty()) {
        Block& last = blocks.back();
        size_t start = (last.used + alignment - 1) / alignment * alignment;
        if (start + size <= last.size) {
            last.used = start + size;
            return last.bytes.get() + start;
        }
    }
    // new[] returns memory aligned for any fundamental type, so a fresh block needs no padding.
    size_t fresh = std::max(size, blockSize);
    blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(fresh), fresh, size});
    return blocks.back().bytes.get();
}

template <class T>
List<T> keep(std::span<const T> items) {
    if (items.empty()) return {};
    void* place = allocate(items.size_bytes(), alignof(T));
    std::memcpy(place, items.data(), items.size_bytes());
    return {static_cast<const T*>(place), items.size()};
}

}  // namespace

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
    qStore.clear();
    quizTitle = {};
    blocks.clear();
}
