#include "output/render.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// A long quiz quotes some 40 MB of text, and looking at sixteen bytes in one step is what keeps
// its save short.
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

// The comments for a right and for a wrong answer, each followed by ", ".
void comments(std::string& out, const quizSpm& q) {
    jsText(out, q.rKomm);
    out.append(", ");
    jsText(out, q.fKomm);
    out.append(", ");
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
    // The kind is the one letter exactly, as the dialogue took it: "S" or "s " is no kind.
    bool single = q.qType == "s";
    bool multiple = q.qType == "m";
    bool text = q.qType == "t";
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
        comments(out, q);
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
        comments(out, q);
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
