#include "dialogue/overview.h"

#include "console/output.h"
#include "dialogue/quiz_answers.h"
#include "output/render.h"

namespace {

// The parts one after the other, as one text.
template <class... Parts>
std::string cat(const Parts&... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t columnsOf(std::string_view text) {
    size_t columns = 0;
    for (char c : text)
        columns += !continuation(c);
    return columns;
}

// "(3 alternativer, bilde: kart.png)"
std::string summary(const quizSpm& q) {
    std::string text = "(";
    Kind kind = kindOf(q.qType);
    if (kind == Kind::unknown) {
        text.append("svaret «").append(shortened(q.qType, 20));
        text.append("» på typen gir ikke noe spørsmål");
    } else {
        size_t count = q.alts.size();
        text.append(std::to_string(count));
        if (kind == Kind::text) {
            text += count == 1 ? " godtatt svar" : " godtatte svar";
        } else {
            text += count == 1 ? " alternativ" : " alternativer";
        }
    }
    if (!q.pic.empty()) text.append(", bilde: ").append(shortened(q.pic, 30));
    return text.append(")");
}

void line(std::string& out, std::string_view text) {
    out.append(text).push_back('\n');
}

}  // namespace

std::string_view kindName(const quizSpm& q) {
    switch (kindOf(q.qType)) {
        case Kind::single:
            return "enkeltvalg";
        case Kind::multiple:
            return "flervalg";
        case Kind::text:
            return "tekstsvar";
        case Kind::unknown:
            break;
    }
    return "ukjent";
}

std::string shortened(std::string_view text, size_t columns) {
    std::string out;
    size_t shown = 0;
    size_t total = columnsOf(text);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!continuation(c)) {
            if (total > columns && shown + 1 == columns) {
                out += "…";
                return out;
            }
            if (shown == columns) return out;
            ++shown;
        }
        if (size_t control = controlAt(text.substr(i))) {
            out.push_back(' ');
            i += control - 1;  // the second byte of a C1 control takes no column of its own
            continue;
        }
        out.push_back(c);
    }
    return out;
}

std::string overviewText(Text title, const std::vector<quizSpm>& questions, size_t width,
                         std::span<const Snag> snags) {
    std::string out;
    std::string heading = "Quiz: «";
    heading.append(shortened(title, width > 30 ? width - 30 : 10)).append("», ");
    line(out, heading.append(std::to_string(questions.size())).append(" spørsmål"));
    out.push_back('\n');
    for (size_t i = 0; i < questions.size(); ++i) {
        const quizSpm& q = questions[i];
        std::string start = std::to_string(i + 1);
        start.insert(0, start.size() < 3 ? 3 - start.size() : 0, ' ');
        start += hasSnag(snags, i) ? "! " : "  ";
        start += kindName(q);
        start.append(12 - kindName(q).size(), ' ');
        std::string end = cat("  ", summary(q));
        size_t fixed = columnsOf(start) + columnsOf(end);
        // One column is left free: a line that fills the window exactly breaks in some consoles.
        size_t room = width > fixed + 1 + 10 ? width - fixed - 1 : 10;
        line(out, cat(start, shortened(q.theQ, room), end));
    }
    if (!snags.empty()) {
        out.push_back('\n');
        line(out, "Spørsmål merket med ! har noe elevene vil snuble i: vis N sier hva.");
    }
    return out;
}

std::string answerLinesText(const quizSpm& q, size_t at) {
    std::string out;
    line(out, cat("Svarlinjene som lager spørsmål ", std::to_string(at), ":"));
    std::string answers;
    appendQuestionAnswers(answers, q);
    std::string_view rest = answers;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view one = rest.substr(0, end);
        if (one.ends_with('\r')) one.remove_suffix(1);
        line(out, cat("  ", shortened(one, 200)));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return out;
}

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> found;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > from) found.push_back(line.substr(from, i - from));
    }
    return found;
}

// A question's number: digits only, from 1 to `count`; 0 for anything else.
size_t place(std::string_view word, size_t count) {
    if (word.empty() || word.size() > 9) return 0;
    size_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    return value <= count ? value : 0;
}

}  // namespace

MenuCommand readMenuCommand(std::string_view typed, size_t count) {
    std::vector<std::string_view> w = words(typed);
    MenuCommand unknown;
    if (w.empty()) return unknown;
    std::string_view word = w[0];
    struct Plain {
        std::string_view word;
        MenuCommand::Kind kind;
    };
    for (Plain plain : {Plain{"tittel", MenuCommand::title}, Plain{"lagre", MenuCommand::save},
                        Plain{"avslutt", MenuCommand::quit}}) {
        if (word == plain.word) return w.size() == 1 ? MenuCommand{plain.kind} : unknown;
    }
    if (word == "ny" && w.size() == 1) return {MenuCommand::add};
    if (word == "vis" && w.size() == 3 && w[2] == "svar") {
        size_t n = place(w[1], count);
        return n == 0 ? unknown : MenuCommand{MenuCommand::showAnswers, n};
    }
    for (Plain one : {Plain{"vis", MenuCommand::show}, Plain{"endre", MenuCommand::change},
                      Plain{"ny", MenuCommand::add}, Plain{"slett", MenuCommand::remove}}) {
        if (word != one.word || w.size() != 2) continue;
        size_t n = place(w[1], count);
        return n == 0 ? unknown : MenuCommand{one.kind, n};
    }
    if (word == "flytt" && w.size() == 3) {
        size_t from = place(w[1], count);
        size_t to = place(w[2], count);
        return from == 0 || to == 0 ? unknown : MenuCommand{MenuCommand::move, from, to};
    }
    return unknown;
}
