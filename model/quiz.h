// The quiz being authored: one record per question, the ordered store of records and the title,
// held together as one value (Quiz) that the reader of config.js or the dialogue fills, the
// editor changes in place and the save renders.
//
// Texts and lists are views into the quiz's memory (model/arena.h), where keepText and keepList
// copy them: they stay valid, and never move, until resetQuiz.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Bytes exactly as read from one input line, without its line end. A view, owning nothing: the
// bytes belong to the quiz's memory (keepText) or, before they are kept, to the line reader.
using Text = std::string_view;

// A finished list of values, in order.
template <class T>
using List = std::span<const T>;

// What kind of question a record holds, decoded from its kind answer by kindOf.
enum class Kind { single, multiple, text, unknown };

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

// The kind that a kind answer names: exactly "s", "m" or "t", byte for byte. Anything else ("S",
// "ss", " s", an empty answer) is unknown: the question entry asks nothing more for it, and
// config.js has no line for it.
inline Kind kindOf(Text qType) {
    if (qType == "s") return Kind::single;
    if (qType == "m") return Kind::multiple;
    if (qType == "t") return Kind::text;
    return Kind::unknown;
}

// An ordered list of records. The records are copied into the quiz's memory, beside their texts,
// in chunks of a fixed number: a long quiz's records take little more than their own bytes, and
// a quiz that only grows at its end never moves a record. The editor's changes (insert, erase,
// move) shift the records after the place by one; a reference to a record is then to the one
// that stands in its place.
struct RecordStore {
    static constexpr size_t chunkSize = 2048;

    std::vector<quizSpm*> chunks;
    size_t count = 0;

    void push_back(const quizSpm& record);
    // Puts `record` before the one at `at` (at size(): at the end).
    void insert(size_t at, const quizSpm& record);
    // Takes out the record at `at`; the ones after it move up by one.
    void erase(size_t at);
    // Takes the record at `from` out and puts it back at `to`, the others keeping their order.
    void move(size_t from, size_t to);
    // Empties the list; its memory is taken again by the next records.
    void clear() { count = 0; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const quizSpm& operator[](size_t i) const { return chunks[i / chunkSize][i % chunkSize]; }
    quizSpm& operator[](size_t i) { return chunks[i / chunkSize][i % chunkSize]; }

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

// The quiz: its title and its questions in the order they stand.
struct Quiz {
    Text quizTitle;  // empty until the author has typed it
    RecordStore qStore;
};

// Copies bytes into the quiz's memory. Throws std::bad_alloc when the system has no memory left.
Text keepText(std::string_view bytes);

// Copies a finished list into the quiz's memory.
List<Text> keepList(List<Text> items);
List<bool> keepList(List<bool> items);
List<int64_t> keepList(List<int64_t> items);

// Empties `quiz` and frees the quiz's memory: every text, list and record kept so far is then
// invalid, whichever quiz it was kept for. A quiz read only to be looked at (an offer, a file
// that makes no whole quiz for the editor) leaves nothing behind for the quiz that the author
// goes on with.
void resetQuiz(Quiz& quiz);
