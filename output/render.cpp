#include "output/render.h"

#include <cstdint>
#include <cstring>

#include "console/lines.h"
#include "console/number.h"

namespace {

constexpr bool needsEscape(char c) {
    return c == '\\' || c == '"' || c == '\n' || c == '\r';
}

// Nonzero when one of the eight bytes of `word` is `byte`. A lane that equals it turns into zero
// and sets its high bit in (x - ones) & ~x; other lanes can only do so after a true zero lane,
// so the answer is exact, though not the position.
inline uint64_t hasByte(uint64_t word, unsigned char byte) {
    constexpr uint64_t ones = 0x0101010101010101ull;
    uint64_t x = word ^ (ones * byte);
    return (x - ones) & ~x & (ones << 7);
}

// Where the next byte that needs an escape is, from `from` on, or text.size(). Escapes are rare
// and quizzes long, so eight bytes are looked at in one step rather than one by one.
size_t nextEscape(std::string_view text, size_t from) {
    size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (hasByte(word, '\\') | hasByte(word, '"') | hasByte(word, '\n') | hasByte(word, '\r')) {
            break;
        }
    }
    for (; i < text.size(); ++i) {
        if (needsEscape(text[i])) return i;
    }
    return text.size();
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
