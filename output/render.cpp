#include "output/render.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/lines.h"
#include "console/number.h"

namespace {

constexpr bool needsEscape(char c) {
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

// Where the next byte that needs an escape is, from `from` on, or text.size(). Escapes are rare
// and quizzes long, so where the processor can, sixteen bytes are compared in one step.
size_t nextEscape(std::string_view text, size_t from) {
    size_t i = from;
    const size_t size = text.size();
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        if (unsigned mask = escapeMask(text.data() + i)) return i + std::countr_zero(mask);
    }
    if (i < size && size >= 16) {
        // The last bytes: the final sixteen, less those in front of `i` that were seen already.
        size_t last = size - 16;
        unsigned mask = escapeMask(text.data() + last) >> (i - last);
        return mask ? i + std::countr_zero(mask) : size;
    }
#endif
    for (; i < size; ++i) {
        if (needsEscape(text[i])) return i;
    }
    return size;
}

char escapeLetter(char c) {
    return c == '\n' ? 'n' : c == '\r' ? 'r' : c;
}

}  // namespace

void jsText(std::string& out, std::string_view text) {
    out.push_back('"');
    size_t copied = 0;
    for (size_t i = nextEscape(text, 0); i < text.size(); i = nextEscape(text, i + 1)) {
        out.append(text.substr(copied, i - copied));
        const char escape[2] = {'\\', escapeLetter(text[i])};
        out.append(escape, 2);
        copied = i + 1;
    }
    out.append(text.substr(copied));
    out.push_back('"');
}

namespace {

void integer(std::string& out, int64_t value) {
    out.append(decimal(value).view());
}
void flag(std::string& out, bool value) {
    out.append(value ? "true" : "false");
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

}  // namespace

void renderHeader(std::string& out, std::string_view title) {
    out.append("let myTitle = ");
    jsText(out, title);
    out.append(";\nlet theQuestions = [];\n");
}

bool renderQuestion(std::string& out, const quizSpm& q) {
    bool single = matches(q.qType, 's');
    bool multiple = matches(q.qType, 'm');
    bool text = matches(q.qType, 't');
    if (!single && !multiple && !text) return false;

    out.append("theQuestions.push(new Question(");
    jsText(out, q.theQ);
    out.append(", ");
    if (text) {
        // The accepted answers stand where the choice kinds have their flags.
        out.append("[], \"text\", ");
        texts(out, q.alts);
        out.append(", ");
        integers(out, q.points);
        out.append(", ");
        jsText(out, q.rKomm);
        out.append(", ");
        jsText(out, q.fKomm);
        out.append(", ");
        jsText(out, q.pic);
        out.append("));");
        return true;
    }

    texts(out, q.alts);
    out.append(single ? ", \"single\", " : ", \"multiple\", ");
    flags(out, q.answers);
    out.append(", ");
    integers(out, q.points);
    out.append(", ");
    if (single) {
        jsText(out, q.rKomm);
        out.append(", ");
        jsText(out, q.fKomm);
        out.append(", ");
    } else {
        out.append("\"\", \"\", ");  // a multiple-choice question has no right/wrong comments
    }
    jsText(out, q.pic);
    out.append(", ");
    integer(out, q.apl);
    if (multiple) {
        out.append(", ");
        integers(out, q.thresh);
        out.append(", ");
        texts(out, q.mKomm);
    }
    out.append("));");
    return true;
}
