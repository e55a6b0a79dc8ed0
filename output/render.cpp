#include "output/render.h"

#include "console/lines.h"
#include "console/number.h"

void jsText(std::string& out, std::string_view text) {
    out.push_back('"');
    size_t copied = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* escape = nullptr;
        switch (text[i]) {
            case '\\':
                escape = "\\\\";
                break;
            case '"':
                escape = "\\\"";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\r':
                escape = "\\r";
                break;
            default:
                continue;
        }
        out.append(text.substr(copied, i - copied));
        out.append(escape);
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
