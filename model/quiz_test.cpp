#include "model/quiz.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "model/arena.h"

// A failed check names the kind instead of showing its bytes.
void PrintTo(Kind kind, std::ostream* out) {
    constexpr const char* names[] = {"single", "multiple", "text", "unknown"};
    *out << names[static_cast<int>(kind)];
}

namespace {

// The kind is the exact byte that names it: no other case, no spaces, nothing after it.
TEST(Quiz, KindOfTheKindAnswer) {
    struct Case {
        std::string_view answer;
        Kind kind;
    } cases[] = {
        {"s", Kind::single},    {"m", Kind::multiple},
        {"t", Kind::text},      {"S", Kind::unknown},
        {"M", Kind::unknown},   {"T", Kind::unknown},
        {"x", Kind::unknown},   {"", Kind::unknown},
        {"ss", Kind::unknown},  {"st", Kind::unknown},
        {" s", Kind::unknown},  {"s ", Kind::unknown},
        {"s\r", Kind::unknown}, {std::string_view("s\0", 2), Kind::unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kindOf(c.answer), c.kind) << '"' << c.answer << '"';
    }
}

// What the quiz keeps is its own copy: the line buffer that a text came from is reused for the
// next line at once.
TEST(Quiz, KeepsItsOwnCopies) {
    Quiz quiz;
    std::string line = "Hovedstaden i Norge?";
    Text kept = keepText(line);
    std::vector<Text> alternatives = {keepText("Bergen"), keepText("Oslo")};
    List<Text> alts = keepList(alternatives);
    int64_t values[] = {0, -5};
    List<int64_t> points = keepList(values);

    line.assign(line.size(), '#');
    alternatives.clear();
    values[1] = 7;
    EXPECT_EQ(kept, "Hovedstaden i Norge?");
    ASSERT_EQ(alts.size(), 2u);
    EXPECT_EQ(alts[1], "Oslo");
    EXPECT_EQ(points[1], -5);
    EXPECT_TRUE(keepText("").empty());
    EXPECT_TRUE(keepList(List<bool>()).empty());
    resetQuiz(quiz);
}

// A record's texts stay where they are while the quiz grows by texts of every size, the store by
// records, and the arena by blocks.
TEST(Quiz, TextsAndRecordsNeverMove) {
    Quiz quiz;
    RecordStore& qStore = quiz.qStore;
    std::vector<std::string> typed;
    for (size_t i = 0; i < 3000; ++i) {
        // Short texts, and now and then one larger than a quarter of a block.
        size_t size = i % 97 == 0 ? firstArenaBlock + i : i % 50;
        typed.push_back(std::string(size, static_cast<char>('a' + i % 26)));
        quizSpm q;
        q.theQ = keepText(typed.back());
        qStore.push_back(q);
    }
    const quizSpm* first = &qStore[0];
    for (size_t i = 0; i < 3000; ++i)
        qStore.push_back({});
    EXPECT_EQ(first, &qStore[0]);
    for (size_t i = 0; i < typed.size(); ++i) {
        ASSERT_EQ(qStore[i].theQ, typed[i]) << "question " << i;
    }
    resetQuiz(quiz);
    EXPECT_TRUE(qStore.empty());
}

// The editor's changes in place: each record lands where the change puts it and the others keep
// their order, across the edge of a chunk and at both ends of the store.
TEST(Quiz, InsertEraseAndMoveInPlace) {
    constexpr size_t chunk = RecordStore::chunkSize;
    const struct {
        const char* change;
        size_t at;  // insert and erase: the place; move: from
        size_t to;  // move only
    } cases[] = {
        {"insert", 0, 0},           {"insert", 5, 0},         {"insert", chunk - 1, 0},
        {"insert", chunk, 0},       {"insert", chunk + 2, 0}, {"erase", 0, 0},
        {"erase", chunk - 1, 0},    {"erase", chunk, 0},      {"erase", chunk + 1, 0},
        {"move", 0, chunk + 1},     {"move", chunk + 1, 0},   {"move", chunk - 1, chunk},
        {"move", chunk, chunk - 1}, {"move", 3, 3},
    };
    for (const auto& c : cases) {
        Quiz quiz;
        std::vector<int64_t> expected;
        for (int64_t i = 0; i < static_cast<int64_t>(chunk + 2); ++i) {
            quiz.qStore.push_back({.apl = i});
            expected.push_back(i);
        }
        std::string_view change = c.change;
        if (change == "insert") {
            quiz.qStore.insert(c.at, {.apl = -1});
            expected.insert(expected.begin() + static_cast<long>(c.at), -1);
        } else if (change == "erase") {
            quiz.qStore.erase(c.at);
            expected.erase(expected.begin() + static_cast<long>(c.at));
        } else {
            quiz.qStore.move(c.at, c.to);
            int64_t moved = expected[c.at];
            expected.erase(expected.begin() + static_cast<long>(c.at));
            expected.insert(expected.begin() + static_cast<long>(c.to), moved);
        }
        std::vector<int64_t> got;
        for (const quizSpm& q : quiz.qStore)
            got.push_back(q.apl);
        EXPECT_EQ(got, expected) << c.change << " " << c.at << " " << c.to;
        resetQuiz(quiz);
    }
}

TEST(Arena, AlignsEachPiece) {
    Arena arena;
    for (size_t size : {1, 3, 8, 5, 16, 1}) {
        for (size_t alignment : {1, 2, 8, 16}) {
            char* at = allocate(arena, size, alignment);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % alignment, 0u)
                << size << " bytes aligned to " << alignment;
        }
    }
    release(arena);
    EXPECT_TRUE(arena.blocks.empty());
    EXPECT_EQ(arena.next, nullptr);
}

}  // namespace
