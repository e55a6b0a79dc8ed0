#include "quiz_file/render.h"

#include <bit>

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

// Where the first byte from `from` on that needs an escape is, or the text's size if none does.
// Nearly all of a long quiz's config.js is quoted text, and looking at sixteen bytes in one step
// is what keeps its save short.
size_t nextEscape(std::string_view text, size_t from) {
    size_t i = from;
#if defined(__SSE2__)
    for (; i + 16 <= text.size(); i += 16) {
        unsigned mask = escapeMask(text.data() + i);
        if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask));
    }
    if (i < text.size() && text.size() >= 16) {
        // The last bytes, as the last sixteen: those in front of `i` were looked at already.
        size_t last = text.size() - 16;
        unsigned mask = escapeMask(text.data() + last) >> (i - last);
        return mask != 0 ? i + static_cast<size_t>(std::countr_zero(mask)) : text.size();
    }
#endif
    while (i < text.size() && !needsEscape(text[i]))
        ++i;
    return i;
}

void integer(std::string& out, int64_t value) {
    out.append(decimal(value).view());
}

void flag(std::string& out, bool value) {
    out.append(value ? "true" : "false");
}

// "[a, b, c]", each element appended by `element`; an empty list is "[]".
template <class T, class Element>
void renderList(std::string& out, List<T> items, Element element) {
    out.push_back('[');
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out.append(", ");
        element(out, items[i]);
    }
    out.push_back(']');
}

void texts(std::string& out, List<Text> items) {
    renderList(out, items, jsText);
}
void integers(std::string& out, List<int64_t> items) {
    renderList(out, items, integer);
}
void flags(std::string& out, List<bool> items) {
    renderList(out, items, flag);
}

// The arguments of a call, written one after the other: next() places the ", " in front of every
// argument but the first, so that the call reads as its list of arguments.
struct Arguments {
    std::string& out;
    bool first = true;
};

// Starts the next argument and returns where to write it.
std::string& next(Arguments& arguments) {
    if (!arguments.first) arguments.out.append(", ");
    arguments.first = false;
    return arguments.out;
}

}  // namespace

void jsText(std::string& out, std::string_view text) {
    out.push_back('"');
    size_t plainFrom = 0;
    for (size_t at = nextEscape(text, 0); at < text.size(); at = nextEscape(text, at + 1)) {
        char c = text[at];
        const char pair[2] = {'\\', c == '\n' ? 'n' : c == '\r' ? 'r' : c};
        out.append(text.data() + plainFrom, at - plainFrom).append(pair, 2);
        plainFrom = at + 1;
    }
    out.append(text.data() + plainFrom, text.size() - plainFrom).push_back('"');
}

void renderHeader(std::string& out, std::string_view title) {
    out.append("let myTitle = ");
    jsText(out, title);
    out.append(";\nlet theQuestions = [];\n");
}

bool renderQuestion(std::string& out, const quizSpm& q) {
    Kind kind = kindOf(q.qType);
    if (kind == Kind::unknown) return false;

    out.append("theQuestions.push(new Question(");
    Arguments arguments{out};
    jsText(next(arguments), q.theQ);
    if (kind == Kind::text) {
        // No alternatives; the accepted answers stand where the choice kinds have their flags.
        next(arguments).append("[]");
        next(arguments).append("\"text\"");
        texts(next(arguments), q.alts);
        integers(next(arguments), q.points);
        jsText(next(arguments), q.rKomm);
        jsText(next(arguments), q.fKomm);
        jsText(next(arguments), q.pic);
    } else {
        bool single = kind == Kind::single;
        texts(next(arguments), q.alts);
        next(arguments).append(single ? "\"single\"" : "\"multiple\"");
        flags(next(arguments), q.answers);
        integers(next(arguments), q.points);
        if (single) {
            jsText(next(arguments), q.rKomm);
            jsText(next(arguments), q.fKomm);
        } else {
            // No right/wrong comments: the score levels have theirs.
            next(arguments).append("\"\"");
            next(arguments).append("\"\"");
        }
        jsText(next(arguments), q.pic);
        integer(next(arguments), q.apl);
        if (!single) {
            integers(next(arguments), q.thresh);
            texts(next(arguments), q.mKomm);
        }
    }
    out.append("));");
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
