#include "model/quiz.h"

#include <memory>

#include "model/arena.h"

std::deque<quizSpm> qStore;
Text quizTitle;

namespace {

Arena quizMemory;

template <class T>
List<T> keep(List<T> items) {
    if (items.empty()) return {};
    T* copy = reinterpret_cast<T*>(allocate(quizMemory, items.size_bytes(), alignof(T)));
    std::uninitialized_copy(items.begin(), items.end(), copy);
    return {copy, items.size()};
}

}  // namespace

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

void resetQuiz() {
    qStore.clear();
    quizTitle = {};
    empty(quizMemory);
}
