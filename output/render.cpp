#include "output/render.h"

#include <cstdint>
#include <cstring>

#include "console/lines.h"
#include "console/number.h"

namespace {

constexpr bool needsEscape(char c) {
    return c == '\\' || c == '"' || c == '\n' || c == '\r';
}

constexpr uint64_t ones = 0x0101010101010101ull;
constexpr uint64_t highs = ones << 7;

// Can one of the eight bytes of `word` need an escape? Each test below sets the high bit of a
// lane that matches; a lane can be set wrongly only after a lane that truly matches, so the
// answer "no" is exact. The line feed and the carriage return are caught with the other control
// bytes below 0x0e, which then turn out not to need an escape when looked at one by one.
inline bool mayNeedEscape(uint64_t word) {
    uint64_t quote = word ^ (ones * '"');
    uint64_t backslash = word ^ (ones * '\\');
    uint64_t control = (word - ones * ('\r' + 1)) & ~word;
    uint64_t found = ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | control;
    return (found & highs) != 0;
}

uint64_t wordAt(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Where the next byte that needs an escape is, from `from` on, or text.size(). Escapes are rare
// and quizzes long, so eight bytes are looked at in one step, and only a step that may hold one
// is looked at byte by byte.
size_t nextEscape(std::string_view text, size_t from) {
    const char* bytes = text.data();
    size_t size = text.size();
    size_t i = from;
    while (i + 8 <= size) {
        if (mayNeedEscape(wordAt(bytes + i))) {
            for (size_t step = i + 8; i < step; ++i) {
                if (needsEscape(bytes[i])) return i;
            }
        } else {
            i += 8;
        }
    }
    // The last bytes: the final eight, which overlap bytes already seen, are tested at once.
    if (i < size && size >= 8 && !mayNeedEscape(wordAt(bytes + size - 8))) return size;
    for (; i < size; ++i) {
        if (needsEscape(bytes[i])) return i;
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
        out.push_back('\\');
        out.push_back(escapeLetter(text[i]));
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
