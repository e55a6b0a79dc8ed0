#include "quiz_file/render.h"

#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/decimal.h"

namespace {

bool needsEscape(char c) {
    return c == '\\' || c == '"' || c == '\n' || c == '\r';
}

#if defined(__SSE2__)
// One bit for each of the sixteen bytes at `bytes` that needs an escape.
unsigned escapeMask(const char* bytes) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')),
                                                    _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')),
                                                    _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'))));
    return static_cast<unsigned>(_mm_movemask_epi8(found));
}
#endif

// A line is written through a cursor into room made for it beforehand (longestLine) and then
// appended in one piece: a line of config.js is some nine short texts, and a check of the room
// before each of them cost more than the copying.
struct Cursor {
    char* at;
};

void bytes(Cursor& out, std::string_view text) {
    // An empty text may have no bytes behind it, and memcpy must not be handed a null pointer.
    if (text.empty()) return;
    std::memcpy(out.at, text.data(), text.size());
    out.at += text.size();
}

// Copies the bytes of `text` from `from` up to the next byte that needs an escape to `to`, and
// returns where that byte is (the text's size if none does). Nearly all of a long quiz's
// config.js is quoted text, which is looked at and copied sixteen bytes at a step, whatever its
// length: a copy of the exact length stumbled over lengths that vary from text to text. Bytes
// written beyond the plain ones are written over next, and none beyond the text's own size.
size_t copyPlain(char* to, std::string_view text, size_t from) {
    const char* source = text.data();
    size_t size = text.size();
    size_t i = from;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        unsigned mask = escapeMask(source + i);
        std::memcpy(to + (i - from), source + i, 16);
        if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask));
    }
    if (i < size && size >= 16) {
        // The last bytes, as the last sixteen: those in front of `i` were looked at already.
        size_t last = size - 16;
        unsigned mask = escapeMask(source + last) >> (i - last);
        size_t plainTo = mask != 0 ? i + static_cast<size_t>(std::countr_zero(mask)) : size;
        if (last >= from) {
            std::memcpy(to + (last - from), source + last, 16);
        } else {
            // Sixteen would reach back over what was written in front of `from`.
            std::memcpy(to + (i - from), source + i, plainTo - i);
        }
        return plainTo;
    }
#endif
    for (; i < size && !needsEscape(source[i]); ++i)
        to[i - from] = source[i];
    return i;
}

void quoted(Cursor& out, std::string_view text) {
    *out.at++ = '"';
    for (size_t from = 0;;) {
        size_t at = copyPlain(out.at, text, from);
        out.at += at - from;
        if (at == text.size()) break;
        char c = text[at];
        *out.at++ = '\\';
        *out.at++ = c == '\n' ? 'n' : c == '\r' ? 'r' : c;
        from = at + 1;
    }
    *out.at++ = '"';
}

void integer(Cursor& out, int64_t value) {
    bytes(out, decimal(value).view());
}

void flag(Cursor& out, bool value) {
    bytes(out, value ? "true" : "false");
}

// "[a, b, c]", each element written by `element`; an empty list is "[]".
template <class T, class Element>
void renderList(Cursor& out, List<T> items, Element element) {
    *out.at++ = '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) bytes(out, ", ");
        element(out, items[i]);
    }
    *out.at++ = ']';
}

void texts(Cursor& out, List<Text> items) {
    renderList(out, items, quoted);
}
void integers(Cursor& out, List<int64_t> items) {
    renderList(out, items, integer);
}
void flags(Cursor& out, List<bool> items) {
    renderList(out, items, flag);
}

// The arguments of a call, written one after the other: next() places the ", " in front of every
// argument but the first, so that the call reads as its list of arguments.
struct Arguments {
    Cursor& out;
    bool first = true;
};

// Starts the next argument and returns where to write it.
Cursor& next(Arguments& arguments) {
    if (!arguments.first) bytes(arguments.out, ", ");
    arguments.first = false;
    return arguments.out;
}

// The most bytes that a text, a number or a list of them takes in the line, with the ", " in
// front of it: a text with every byte escaped, a number with all its digits and its sign.
constexpr size_t longestNumber = 2 + 20;
size_t longest(Text text) {
    return 2 + 2 * text.size() + 2;
}
size_t longest(List<Text> items) {
    size_t size = 2 + 2;
    for (Text item : items)
        size += longest(item);
    return size;
}
template <class T>
size_t longest(List<T> items) {
    static_assert(std::is_arithmetic_v<T>, "a list of numbers or flags");
    return 2 + 2 + items.size() * longestNumber;
}

// The most bytes that the line of `q` takes: the words around the arguments are fewer than 96.
// It names every field that question() writes, for question() writes into that much room.
size_t longestLine(const quizSpm& q) {
    return 96 + longest(q.theQ) + longest(q.alts) + longest(q.answers) + longest(q.points) +
           longest(q.rKomm) + longest(q.fKomm) + longest(q.pic) + longestNumber +
           longest(q.thresh) + longest(q.mKomm);
}

// Where a line is written before it is appended, grown to the longest line so far. Room for a
// line longer than any that a quiz typed by hand has is given back once the line is appended.
struct LineRoom {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
};
LineRoom lineRoom;
constexpr size_t roomKept = 1 << 20;

Cursor roomFor(size_t size) {
    if (size > lineRoom.size) {
        lineRoom.bytes = std::make_unique_for_overwrite<char[]>(size);
        lineRoom.size = size;
    }
    return {lineRoom.bytes.get()};
}

void appendRoom(std::string& out, Cursor cursor) {
    const char* line = lineRoom.bytes.get();
    // A room too large to keep goes when this call ends, also when the append finds no memory.
    LineRoom given;
    if (lineRoom.size > roomKept) given = std::exchange(lineRoom, {});
    out.append(line, static_cast<size_t>(cursor.at - line));
}

void question(Cursor& out, const quizSpm& q, Kind kind) {
    bytes(out, "theQuestions.push(new Question(");
    Arguments arguments{out};
    quoted(next(arguments), q.theQ);
    if (kind == Kind::text) {
        // No alternatives; the accepted answers stand where the choice kinds have their flags.
        bytes(next(arguments), "[]");
        bytes(next(arguments), "\"text\"");
        texts(next(arguments), q.alts);
        integers(next(arguments), q.points);
        quoted(next(arguments), q.rKomm);
        quoted(next(arguments), q.fKomm);
        quoted(next(arguments), q.pic);
    } else {
        bool single = kind == Kind::single;
        texts(next(arguments), q.alts);
        bytes(next(arguments), single ? "\"single\"" : "\"multiple\"");
        flags(next(arguments), q.answers);
        integers(next(arguments), q.points);
        if (single) {
            quoted(next(arguments), q.rKomm);
            quoted(next(arguments), q.fKomm);
        } else {
            // No right/wrong comments: the score levels have theirs.
            bytes(next(arguments), "\"\"");
            bytes(next(arguments), "\"\"");
        }
        quoted(next(arguments), q.pic);
        integer(next(arguments), q.apl);
        if (!single) {
            integers(next(arguments), q.thresh);
            texts(next(arguments), q.mKomm);
        }
    }
    bytes(out, "));");
}

}  // namespace

void jsText(std::string& out, std::string_view text) {
    Cursor cursor = roomFor(longest(text));
    quoted(cursor, text);
    appendRoom(out, cursor);
}

void renderHeader(std::string& out, std::string_view title) {
    out.append("let myTitle = ");
    jsText(out, title);
    out.append(";\nlet theQuestions = [];\n");
}

bool renderQuestion(std::string& out, const quizSpm& q) {
    Kind kind = kindOf(q.qType);
    if (kind == Kind::unknown) return false;
    Cursor cursor = roomFor(longestLine(q));
    question(cursor, q, kind);
    appendRoom(out, cursor);
    return true;
}

void renderStart(std::string& out, QuizFile file, Text title) {
    if (file == QuizFile::config) renderHeader(out, title);
}

void renderLine(std::string& out, QuizFile file, const quizSpm& q) {
    if (file == QuizFile::pictures) {
        out.append(q.pic).push_back('\n');
    } else if (renderQuestion(out, q)) {
        out.push_back('\n');
    }
}
