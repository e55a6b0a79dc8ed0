#include "dialogue/overview.h"

#include <span>

#include "console/output.h"
#include "quiz_file/quiz_answers.h"
#include "quiz_file/render.h"
#include "text/decimal.h"

namespace {

// The parts one after the other, as one text.
template <class... Parts>
std::string cat(const Parts&... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

// In UTF-8 every byte after the first of a sequence has the form 10xxxxxx, so counting the bytes
// that fail this test counts characters.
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
        text.append(decimalText(count));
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

// "3-5", or "3" for one number.
std::string numbers(size_t first, size_t last) {
    std::string text = decimalText(first);
    if (last != first) text.append("-").append(decimalText(last));
    return text;
}

// "Spørsmålene som var 3-5, er nå 2-4." for the questions from `first` to `last` that moved by one.
std::string shiftedText(size_t first, size_t last, bool up) {
    if (first > last) return {};
    std::string text = first == last ? "  Spørsmålet som var " : "  Spørsmålene som var ";
    text.append(numbers(first, last)).append(", er nå ");
    text.append(up ? numbers(first - 1, last - 1) : numbers(first + 1, last + 1));
    return text.append(".\n");
}

// The lines under the overview that say what the last ny, slett or flytt did to the numbers, the
// first of them marked as the question at the place of the change is. `count`: the questions now.
std::string renumberedText(const Renumbered& r, size_t count, size_t width) {
    std::string at = decimalText(r.at);
    switch (r.kind) {
        case Renumbered::added:
            return cat("> Spørsmål ", at, " er nytt.\n", shiftedText(r.at, count - 1, false));
        case Renumbered::removed: {
            // The mark stands in the list unless the question deleted was the last.
            std::string start = cat(r.at <= count ? "> " : "", "Spørsmål ", at, " «");
            std::string_view end = "» er slettet.\n";
            size_t fixed = columnsOf(start) + columnsOf(end);
            size_t room = width > fixed + 10 ? width - fixed : 10;
            return cat(start, shortened(r.text, room), end, shiftedText(r.at + 1, count + 1, true));
        }
        case Renumbered::moved:
            return cat("> Spørsmål ", at, " er flyttet hit fra ", decimalText(r.from), ".\n",
                       r.from > r.at ? shiftedText(r.at, r.from - 1, false)
                                     : shiftedText(r.from + 1, r.at, true));
        case Renumbered::none:
            break;
    }
    return {};
}

}  // namespace

// The names are plain ASCII, at most ten letters, so bytes equal columns. overviewText subtracts
// their size from 12, and a name longer than 12 bytes would wrap that unsigned subtraction.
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

std::string overviewText(Text title, const RecordStore& questions, size_t width,
                         const Renumbered& renumbered, std::span<const Snag> snags) {
    std::string out;
    line(out, "Quiz: " + namedQuiz(title, questions.size(), CountShown::afterComma,
                                   width > 30 ? width - 30 : 10));
    out.push_back('\n');
    size_t marked = renumbered.kind == Renumbered::none ? 0 : renumbered.at;
    for (size_t i = 0; i < questions.size(); ++i) {
        const quizSpm& q = questions[i];
        std::string number = decimalText(i + 1);
        std::string start(number.size() < 3 ? 3 - number.size() : 0, ' ');
        if (i + 1 == marked) {
            // The mark takes the blank before the number, so the columns stay where they are.
            if (start.empty()) start.push_back(' ');
            start[0] = '>';
        }
        start.append(number).append(hasSnag(snags, i) ? "! " : "  ");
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
    if (marked != 0) {
        out.push_back('\n');
        out.append(renumberedText(renumbered, questions.size(), width));
    }
    return out;
}

std::string answerLinesText(const quizSpm& q, size_t at) {
    std::string out;
    line(out, cat("Svarlinjene som lager spørsmål ", decimalText(at), ":"));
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

// The words are views into `line`, so they are valid only as long as the text behind it.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> found;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Trailing blanks leave `i` equal to `from` at the end of the line, and no empty word is
        // added.
        if (i > from) found.push_back(line.substr(from, i - from));
    }
    return found;
}

// A number as typed: digits only, without their leading zeros; empty for anything else.
std::string_view digits(std::string_view word) {
    if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return {};
    size_t first = word.find_first_not_of('0');
    return first == std::string_view::npos ? word.substr(word.size() - 1) : word.substr(first);
}

// A question's number, from 1 to `last`; 0 for a number out of that range, or for digits too
// many to be one.
size_t place(std::string_view number, size_t last) {
    if (number.size() > 9) return 0;
    size_t value = 0;
    for (char c : number)
        value = value * 10 + static_cast<size_t>(c - '0');
    return value <= last ? value : 0;
}

// The command `kind` naming the questions `numbers`, as typed, each from 1 to `last`: unknown when
// one is not a number, noQuestion when one is out of range.
MenuCommand naming(MenuCommand::Kind kind, std::span<const std::string_view> numbers, size_t last) {
    MenuCommand command{kind};
    size_t* named[] = {&command.first, &command.second};
    for (size_t i = 0; i < numbers.size() && i < 2; ++i) {
        std::string_view number = digits(numbers[i]);
        if (number.empty()) return {};
        *named[i] = place(number, last);
        if (*named[i] == 0) return {MenuCommand::noQuestion, 0, 0, std::string(number)};
    }
    return command;
}

}  // namespace

const std::string_view menuHelp =
    "Kommandoer (N og M er nummeret på et spørsmål i lista):\n"
    "  vis 3          viser spørsmål 3 med delene nummerert\n"
    "  vis 3 svar     viser svarlinjene som lager spørsmål 3\n"
    "  endre 3        endrer en del av spørsmål 3 om gangen\n"
    "  ny             legger til et nytt spørsmål på slutten\n"
    "  ny 2           legger til et nytt spørsmål foran spørsmål 2\n"
    "  slett 3        sletter spørsmål 3 (spør først)\n"
    "  flytt 5 2      flytter spørsmål 5 til plass 2; de mellom får nytt nummer\n"
    "  tittel         gir quizen en ny tittel\n"
    "  lagre          lagrer quizen i config.js, bildeliste.txt og svar.txt\n"
    "  avslutt        avslutter uten å lagre (spør først hvis noe kan gå tapt)\n"
    "  hjelp eller ?  viser denne lista\n"
    "  Enter          viser oversikten over spørsmålene igjen\n";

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
                        Plain{"avslutt", MenuCommand::quit}, Plain{"hjelp", MenuCommand::help},
                        Plain{"?", MenuCommand::help}}) {
        if (word == plain.word) return w.size() == 1 ? MenuCommand{plain.kind} : unknown;
    }
    if (word == "ny" && w.size() == 1) return {MenuCommand::add};
    if (word == "vis" && w.size() == 3 && w[2] == "svar") {
        return naming(MenuCommand::showAnswers, std::span(w).subspan(1, 1), count);
    }
    for (Plain one : {Plain{"vis", MenuCommand::show}, Plain{"endre", MenuCommand::change},
                      Plain{"ny", MenuCommand::add}, Plain{"slett", MenuCommand::remove}}) {
        if (word != one.word || w.size() != 2) continue;
        // ny N puts the new question before question N; N one past the last puts it at the end.
        return naming(one.kind, std::span(w).subspan(1),
                      one.kind == MenuCommand::add ? count + 1 : count);
    }
    if (word == "flytt" && w.size() == 3) {
        return naming(MenuCommand::move, std::span(w).subspan(1), count);
    }
    return unknown;
}

std::string noQuestionText(const MenuCommand& command, size_t count) {
    return cat("Det finnes ikke noe spørsmål ", command.missing, "; quizen har ",
               decimalText(count), ".");
}

std::string namedQuiz(Text title, size_t questions, CountShown count, size_t columns) {
    bool inBrackets = count == CountShown::inBrackets;
    std::string text = "«";
    text.append(shortened(title, columns)).append(inBrackets ? "» (" : "», ");
    text.append(decimalText(questions)).append(" spørsmål");
    if (inBrackets) text.push_back(')');
    return text;
}
