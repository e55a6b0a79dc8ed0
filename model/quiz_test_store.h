// Records written out in a test, as the store that the program's functions take.
#pragma once

#include <vector>

#include "model/quiz.h"

inline RecordStore storeOf(const std::vector<quizSpm>& records) {
    RecordStore store;
    for (const quizSpm& q : records)
        store.push_back(q);
    return store;
}
