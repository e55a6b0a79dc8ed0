#include "output/render.h"

#include "console/lines.h"
#include "console/number.h"

namespace {

constexpr bool needsEscape(char c) {
    return c == '\\' || c == '"' || c == '\n' || c == '\r';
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

}  // namespace

void jsText(std::string& out, std::string_view text) {
    out.push_back('"');
    // Most texts have nothing to escape: the bytes between two escapes go in one append.
    size_t plainFrom = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!needsEscape(c)) continue;
        out.append(text, plainFrom, i - plainFrom);
        out.push_back('\\');
        out.push_back(c == '\n' ? 'n' : c == '\r' ? 'r' : c);
        plainFrom = i + 1;
    }
    out.append(text, plainFrom);
    out.push_back('"');
}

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
