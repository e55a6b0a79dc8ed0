#include "output/render.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/lines.h"

namespace {

constexpr bool needsEscape(char c) {
    return c == '\\' || c == '"' || c == '\n' || c == '\r';
}

char* escaped(char* to, char c) {
    to[0] = '\\';
    to[1] = c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    return to + 2;
}

#if defined(__SSE2__)
// Fewer than sixteen bytes that need no escape, in two moves that may overlap rather than a call:
// the last bytes of nearly every text go this way.
char* copiedShort(char* to, const char* from, size_t count) {
    if (count >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
        for (size_t i = 0; i < count; ++i)
            to[i] = from[i];
    }
    return to + count;
}

__m128i load16(const char* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// One bit for each of the sixteen bytes that needs an escape.
unsigned escapeMask(__m128i chunk) {
    const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')),
                                                    _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')),
                                                    _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'))));
    return static_cast<unsigned>(_mm_movemask_epi8(found));
}
#endif

// A string literal written in pieces such as "[], \"text\", ", without its terminating zero.
template <size_t N>
char* literal(char* to, const char (&text)[N]) {
    std::memcpy(to, text, N - 1);
    return to + N - 1;
}

// "-9223372036854775808" is the longest.
constexpr size_t integerRoom = 20;

char* integer(char* to, int64_t value) {
    return std::to_chars(to, to + integerRoom, value).ptr;
}
char* flag(char* to, bool value) {
    return value ? literal(to, "true") : literal(to, "false");
}

// "[a, b, c]", each element written by `element`; an empty list is "[]".
template <class T, class Element>
char* renderList(char* to, List<T> items, Element element) {
    *to++ = '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) to = literal(to, ", ");
        to = element(to, items[i]);
    }
    *to++ = ']';
    return to;
}

char* texts(char* to, List<Text> items) {
    return renderList(to, items, writeJsText);
}
char* integers(char* to, List<int64_t> items) {
    return renderList(to, items, integer);
}
char* flags(char* to, List<bool> items) {
    return renderList(to, items, flag);
}

size_t textsRoom(List<Text> items) {
    size_t room = 2;
    for (Text text : items)
        room += jsTextRoom(text.size()) + 2;
    return room;
}

}  // namespace

char* writeJsText(char* to, std::string_view text) {
    *to++ = '"';
    const char* from = text.data();
    const size_t size = text.size();
    size_t i = 0;
#if defined(__SSE2__)
    size_t copiedFrom = 0;  // from here to `i`, the bytes were copied as they are
    // Sixteen bytes are copied in one step, and a step ends early only at a byte to escape. The
    // room for every byte escaped leaves space for a whole step wherever one starts.
    while (i + 16 <= size) {
        const __m128i chunk = load16(from + i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), chunk);
        unsigned mask = escapeMask(chunk);
        if (mask == 0) {
            i += 16;
            to += 16;
            continue;
        }
        size_t at = static_cast<size_t>(std::countr_zero(mask));
        to = escaped(to + at, from[i + at]);
        i += at + 1;
        copiedFrom = i;
    }
    if (i < size && size >= 16) {
        // The last bytes: the final sixteen, less those in front of `i` that were done already.
        size_t last = size - 16;
        const __m128i chunk = load16(from + last);
        unsigned mask = escapeMask(chunk) >> (i - last);
        if (mask == 0 && copiedFrom <= last) {
            // The bytes of the step in front of `i` went out as they are, just before `to`:
            // writing the whole step over them writes them again unchanged.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to - (i - last)), chunk);
            to += size - i;
            i = size;
        }
        while (mask != 0) {
            size_t at = static_cast<size_t>(std::countr_zero(mask));
            to = escaped(copiedShort(to, from + i, at), from[i + at]);
            i += at + 1;
            mask >>= at + 1;
        }
        to = copiedShort(to, from + i, size - i);
        i = size;
    }
#endif
    for (; i < size; ++i) {
        if (needsEscape(from[i])) {
            to = escaped(to, from[i]);
        } else {
            *to++ = from[i];
        }
    }
    *to++ = '"';
    return to;
}

void jsText(std::string& out, std::string_view text) {
    size_t start = out.size();
    out.resize(start + jsTextRoom(text.size()));
    char* end = writeJsText(out.data() + start, text);
    out.resize(static_cast<size_t>(end - out.data()));
}

void renderHeader(std::string& out, std::string_view title) {
    out.append("let myTitle = ");
    jsText(out, title);
    out.append(";\nlet theQuestions = [];\n");
}

size_t questionRoom(const quizSpm& q) {
    // The fixed words, brackets and separators of the longest kind take less than 128 bytes.
    return 128 + jsTextRoom(q.theQ.size()) + textsRoom(q.alts) + q.answers.size() * 7 +
           (q.points.size() + q.thresh.size() + 1) * (integerRoom + 2) +
           jsTextRoom(q.rKomm.size()) + jsTextRoom(q.fKomm.size()) + jsTextRoom(q.pic.size()) +
           textsRoom(q.mKomm);
}

char* writeQuestion(char* to, const quizSpm& q) {
    bool single = matches(q.qType, 's');
    bool multiple = matches(q.qType, 'm');
    bool text = matches(q.qType, 't');
    if (!single && !multiple && !text) return to;

    to = literal(to, "theQuestions.push(new Question(");
    to = writeJsText(to, q.theQ);
    to = literal(to, ", ");
    if (text) {
        // The accepted answers stand where the choice kinds have their flags.
        to = literal(to, "[], \"text\", ");
        to = texts(to, q.alts);
        to = literal(to, ", ");
        to = integers(to, q.points);
        to = literal(to, ", ");
        to = writeJsText(to, q.rKomm);
        to = literal(to, ", ");
        to = writeJsText(to, q.fKomm);
        to = literal(to, ", ");
        to = writeJsText(to, q.pic);
        return literal(to, "));");
    }

    to = texts(to, q.alts);
    to = single ? literal(to, ", \"single\", ") : literal(to, ", \"multiple\", ");
    to = flags(to, q.answers);
    to = literal(to, ", ");
    to = integers(to, q.points);
    to = literal(to, ", ");
    if (single) {
        to = writeJsText(to, q.rKomm);
        to = literal(to, ", ");
        to = writeJsText(to, q.fKomm);
        to = literal(to, ", ");
    } else {
        to = literal(to, "\"\", \"\", ");  // a multiple-choice question has no right/wrong comments
    }
    to = writeJsText(to, q.pic);
    to = literal(to, ", ");
    to = integer(to, q.apl);
    if (multiple) {
        to = literal(to, ", ");
        to = integers(to, q.thresh);
        to = literal(to, ", ");
        to = texts(to, q.mKomm);
    }
    return literal(to, "));");
}

bool renderQuestion(std::string& out, const quizSpm& q) {
    size_t start = out.size();
    out.resize(start + questionRoom(q));
    char* end = writeQuestion(out.data() + start, q);
    out.resize(static_cast<size_t>(end - out.data()));
    return out.size() > start;
}
