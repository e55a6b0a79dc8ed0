/*
 * Texts, lists and record chunks all come from one arena, whichever quiz they are for. The store
 * only copies records between places in its chunks when it is edited; new memory is taken in
 * push_back alone, which insert also goes through.
 */
#include "model/quiz.h"

#include <memory>
#include <new>

#include "model/arena.h"

namespace {

Arena quizMemory;

template <class T>
List<T> keep(List<T> items) {
    // An empty list takes no arena memory and comes back with a null data pointer.
    if (items.empty()) return {};
    T* copy = reinterpret_cast<T*>(allocate(quizMemory, items.size_bytes(), alignof(T)));
    std::uninitialized_copy(items.begin(), items.end(), copy);
    return {copy, items.size()};
}

}  // namespace

void RecordStore::push_back(const quizSpm& record) {
    // Holds for a store without chunks and when the last one is full, as at count 2048 with one
    // chunk; places freed by erase or clear are filled first.
    if (count == chunks.size() * chunkSize) {
        char* chunk = allocate(quizMemory, chunkSize * sizeof(quizSpm), alignof(quizSpm));
        chunks.push_back(reinterpret_cast<quizSpm*>(chunk));
    }
    new (&chunks[count / chunkSize][count % chunkSize]) quizSpm(record);
    ++count;
}

void RecordStore::insert(size_t at, const quizSpm& record) {
    quizSpm inserted = record;  // `record` may be one of those that move
    push_back(inserted);
    // Runs from the end down, so that each record is copied before its place is overwritten.
    for (size_t i = count - 1; i > at; --i)
        (*this)[i] = (*this)[i - 1];
    (*this)[at] = inserted;
}

void RecordStore::erase(size_t at) {
    for (size_t i = at; i + 1 < count; ++i)
        (*this)[i] = (*this)[i + 1];
    --count;
}

void RecordStore::move(size_t from, size_t to) {
    quizSpm moved = (*this)[from];
    // At most one loop runs: move(1, 3) shifts records 2 and 3 down and leaves `from` at 3, so the
    // second ends at once.
    for (; from < to; ++from)
        (*this)[from] = (*this)[from + 1];
    for (; from > to; --from)
        (*this)[from] = (*this)[from - 1];
    (*this)[to] = moved;
}

Text keepText(std::string_view bytes) {
    List<char> kept = keep(List<char>(bytes.data(), bytes.size()));
    return {kept.data(), kept.size()};
}

List<Text> keepList(List<Text> items) {
    return keep(items);
}
List<bool> keepList(List<bool> items) {
    return keep(items);
}
List<int64_t> keepList(List<int64_t> items) {
    return keep(items);
}

void resetQuiz(Quiz& quiz) {
    quiz = {};  // its chunks are in the memory freed below
    release(quizMemory);
}
