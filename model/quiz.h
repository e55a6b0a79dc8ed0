// The quiz being authored: one record per question, the ordered store of records and the title.
//
// The store lives for the whole run and is read once when the files are saved. Texts, lists and
// records are kept in one range of storage that the quiz owns and never frees before the process
// ends. A text or a list is a 32-bit offset into that range and a 32-bit size, half the bytes of
// a pointer and a size: a long quiz holds a million of them, and fresh memory takes time to get
// ready. They read as a std::string_view or a std::span, so that most code using them need not
// know.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Where the quiz's storage starts; null until something has been kept.
extern char* quizStorage;

// Bytes exactly as read from one input line, without its line end.
struct Text {
    uint32_t offset = 0;
    uint32_t length = 0;

    std::string_view view() const { return {quizStorage + offset, length}; }
    operator std::string_view() const { return view(); }
    const char* data() const { return quizStorage + offset; }
    size_t size() const { return length; }
    bool empty() const { return length == 0; }
    friend bool operator==(Text text, std::string_view bytes) { return text.view() == bytes; }
};

// A finished list of values, in order.
template <class T>
struct List {
    uint32_t offset = 0;
    uint32_t count = 0;

    const T* data() const { return reinterpret_cast<const T*>(quizStorage + offset); }
    std::span<const T> view() const { return {data(), count}; }
    operator std::span<const T>() const { return view(); }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const T& operator[](size_t i) const { return data()[i]; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + count; }
};

// One question of any kind. Which fields a kind fills is the business of the question entry.
struct quizSpm {
    Text qType;            // the kind answer as typed: "s", "m", "t" or anything else
    Text theQ;             // the question text
    List<Text> alts;       // alternatives, or for a text answer the accepted answers
    List<bool> answers;    // one flag per alternative, true for a right one
    List<int64_t> points;  // points per alternative, or the one value of a text answer
    Text rKomm;            // comment for a right answer
    Text fKomm;            // comment for a wrong answer
    Text pic;              // picture file name, possibly empty
    int64_t apl = 0;       // alternatives per line
    List<int64_t> thresh;  // score thresholds of a multiple-choice question, 0 first
    List<Text> mKomm;      // one comment per score level
};

// An ordered list of records that grows only at its end. The records are copied into the quiz's
// storage, in chunks beside their texts: they never move, and a long quiz's records cost little
// more than their own bytes.
struct RecordStore {
    static constexpr size_t chunkSize = 4096;

    std::vector<quizSpm*> chunks;
    size_t count = 0;

    void push_back(const quizSpm& record);
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const quizSpm& operator[](size_t i) const { return chunks[i / chunkSize][i % chunkSize]; }

    struct Iterator {
        const RecordStore* store;
        size_t index;
        const quizSpm& operator*() const { return (*store)[index]; }
        Iterator& operator++() {
            ++index;
            return *this;
        }
        bool operator==(const Iterator&) const = default;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count}; }
};

// The questions in the order they were entered; records are appended by copy.
extern RecordStore qStore;

// The quiz title; empty until the author has typed it.
extern Text quizTitle;

// Maps `size` bytes of the file `handle` (standard input, when it is a file), from `offset`, into
// the start of the quiz's storage, before anything is kept there. Texts that keepText is then
// given from within those bytes are kept as they lie, not copied: a long scripted quiz needs no
// second copy of its answers, nor the time to make fresh memory ready for one. Returns the bytes,
// or an empty view when they cannot be placed (the caller then reads its input as usual).
std::string_view placeInput(intptr_t handle, uint64_t offset, uint64_t size);

// Copies bytes into the quiz's storage; the text stays valid until resetQuiz. When the storage is
// full (4 GiB, less where the process's addresses are limited) or the system has no memory to
// give, throws std::bad_alloc, as a full heap does.
Text keepText(std::string_view bytes);

// Copies a finished list into the quiz's storage.
List<Text> keepList(std::span<const Text> items);
List<bool> keepList(std::span<const bool> items);
List<int64_t> keepList(std::span<const int64_t> items);

// Empties the store, the title and the storage behind them; texts and lists kept before are no
// longer valid. A run of the program never needs this; tests and fuzzing that author many quizzes
// in one process do.
void resetQuiz();
