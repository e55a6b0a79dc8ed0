/*
 * Shows one question as a numbered list of its parts, and asks at the console for new answers to
 * one of them. The question's kind decides which parts there are, and both the list and its
 * numbers come from partsOf, so a number picked from the shown text means an index into that same
 * vector. askPart sends a part to its asker, which prints the old answer beside the prompt and
 * reads a line that keeps, replaces or removes it. The askers return false as soon as a line
 * cannot be read, and the caller's question is changed only when the whole part has been answered.
 */
#include "dialogue/parts.h"

#include <cstdint>
#include <memory>

#include "console/output.h"
#include "dialogue/answers.h"
#include "dialogue/entry.h"
#include "dialogue/overview.h"
#include "dialogue/prompts.h"
#include "text/decimal.h"

namespace {

// The last level is open upwards; the others end just below the next threshold, computed
// without overflow: the smallest threshold wraps round to the largest value.
std::string levelRange(List<int64_t> thresholds, size_t level) {
    // With thresholds 0, 10 and 20, level 0 gives "0-9", level 1 "10-19" and level 2 just "20";
    // the caller adds whatever words should follow the open last level.
    std::string range = decimalText(thresholds[level]);
    if (level + 1 == thresholds.size()) return range;
    return range.append("-").append(
        decimalText(static_cast<int64_t>(static_cast<uint64_t>(thresholds[level + 1]) - 1)));
}

std::string shownText(Text text, std::string_view none) {
    return text.empty() ? std::string(none) : std::string(text);
}

}  // namespace

// The order here is the order on the screen: partsText numbers the parts by their index plus one,
// so moving an entry changes the number the author sees. A question of unknown kind has only its
// kind to change, since nothing tells how its other fields would be used.
std::vector<Part> partsOf(const quizSpm& q) {
    switch (kindOf(q.qType)) {
        case Kind::single:
            return {Part::text,    Part::alternatives, Part::comments,
                    Part::picture, Part::perLine,      Part::kind};
        case Kind::multiple:
            return {Part::text,    Part::alternatives, Part::levels,
                    Part::picture, Part::perLine,      Part::kind};
        case Kind::text:
            return {Part::text,     Part::alternatives, Part::points,
                    Part::comments, Part::picture,      Part::kind};
        case Kind::unknown:
            break;
    }
    return {Part::kind};
}

std::string partsText(const quizSpm& q, size_t at, size_t width) {
    std::string out;
    // One column is left free: a line that fills the window exactly breaks in some consoles.
    size_t room = width > 21 ? width - 1 : 20;
    // Every line passes through shortened, so a long text is cut with "…" instead of wrapping, and
    // a tab or escape character in a question is shown as a blank. At width 80 a line takes at
    // most 79 columns.
    auto line = [&](const std::string& text) { out.append(shortened(text, room)).push_back('\n'); };
    const std::string item = "       ";
    Kind kind = kindOf(q.qType);
    line("Spørsmål " + decimalText(at) + " (" + std::string(kindName(q)) + "):");
    std::vector<Part> parts = partsOf(q);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string head = decimalText(i + 1);
        // Pads the number to three columns, so that 9 and 10 line up; with the two blanks after it
        // the part's text begins in column six, and the lines of `item` two columns further in.
        head.insert(0, head.size() < 3 ? 3 - head.size() : 0, ' ');
        head += "  ";
        switch (parts[i]) {
            case Part::text:
                line(head + "Spørsmålet: " + shownText(q.theQ, "(tomt)"));
                break;
            case Part::alternatives:
                if (kind == Kind::text) {
                    line(head + "Svarene som gir rett:");
                    for (Text answer : q.alts)
                        line(item + shownText(answer, "(tomt)"));
                    break;
                }
                line(head + "Alternativene, riktig eller feil, og poeng:");
                for (size_t k = 0; k < q.alts.size(); ++k) {
                    // The marks and points are separate lists matched to the alternatives by
                    // index, and either may be shorter than the list of alternatives: a missing
                    // mark counts as wrong and missing points as 0.
                    bool right = k < q.answers.size() && q.answers[k];
                    int64_t points = k < q.points.size() ? q.points[k] : 0;
                    // A wrong alternative of a single-choice question gives nothing.
                    std::string marks = right ? "  (riktig, " + decimalText(points) + " poeng)"
                                        : kind == Kind::single
                                            ? std::string("  (feil)")
                                            : "  (feil, " + decimalText(points) + " poeng)";
                    line(item + shownText(q.alts[k], "(tomt)") + marks);
                }
                break;
            case Part::points:
                line(head +
                     "Poeng for rett svar: " + decimalText(q.points.empty() ? 0 : q.points[0]));
                break;
            case Part::comments:
                line(head + "Kommentarene:");
                line(item + "ved riktig svar: " + shownText(q.rKomm, "(ingen)"));
                line(item + "ved feil svar: " + shownText(q.fKomm, "(ingen)"));
                break;
            case Part::levels:
                line(head + "Grenseverdiene og kommentaren for hvert poengnivå:");
                for (size_t k = 0; k < q.thresh.size(); ++k) {
                    std::string range = levelRange(q.thresh, k);
                    // Only the last level has no upper end, so thresholds 0 and 10 are shown as
                    // "0-9 poeng" and "10 og mer poeng".
                    if (k + 1 == q.thresh.size()) range += " og mer";
                    Text comment = k < q.mKomm.size() ? q.mKomm[k] : Text();
                    line(item + range + " poeng: " + shownText(comment, "(ingen)"));
                }
                break;
            case Part::picture:
                line(head + "Bildet: " + shownText(q.pic, "(ingen)"));
                break;
            case Part::perLine:
                line(head + "Svaralternativer per linje: " + decimalText(q.apl));
                break;
            case Part::kind:
                if (kind == Kind::unknown) {
                    line(head + "Typen: «" + std::string(q.qType) + "» gir ikke noe spørsmål");
                } else {
                    line(head + "Typen: " + std::string(kindName(q)) +
                         " (en ny type skriver hele spørsmålet på nytt)");
                }
                break;
        }
    }
    return out;
}

// Sorts a typed line into three outcomes: an empty line gives the default TextEdit, which callers
// treat as keeping the old text, a lone "-" gives empty, and anything else gives replace. The text
// returned is a view into `line`, so it must be stored, as the callers do with keepText, before
// that line goes away.
TextEdit readTextEdit(std::string_view line) {
    if (line.empty()) return {};
    if (line == "-") return {TextEdit::empty, {}};
    size_t slashes = line.find_first_not_of('\\');
    // "\-" is "-", "\\-" is "\-": one "\" fewer, so that every text can still be typed.
    if (slashes != 0 && slashes + 1 == line.size() && line.back() == '-') {
        // Only a line made up of backslashes and one final "-" loses a backslash; "a-" and "\a-"
        // stay as typed. A line of backslashes alone does too: the search then gives npos, and
        // npos + 1 wraps to 0, which cannot equal the size of a line that is not empty.
        return {TextEdit::replace, line.substr(1)};
    }
    return {TextEdit::replace, line};
}

namespace {

// The prompt's text without its ": ".
std::string_view stem(std::string_view prompt) {
    return prompt.ends_with(": ") ? prompt.substr(0, prompt.size() - 2) : prompt;
}

// "Kommentar ved riktig svar (nå: «Bra»; Enter beholder, - tømmer): ". `dash` says what a lone
// "-" does to the old answer: empties a text, removes an item; nothing where it does nothing.
void putKeeping(std::string_view prompt, std::string_view now, std::string_view dash) {
    putText(prompt);
    put(" (nå: ");
    put(now);
    put("; Enter beholder");
    if (!dash.empty()) {
        put(", - ");
        put(dash);
    }
    put("): ");
}

std::string quoted(Text text) {
    return "«" + shortened(text, 60) + "»";
}

// Asks for a text that has an old answer, which Enter keeps.
bool askTextKeeping(LineReader& in, std::string_view prompt, Text& value) {
    if (value.empty()) {
        putKeeping(prompt, "tom", "");
    } else {
        putKeeping(prompt, quoted(value), "tømmer");
    }
    std::string_view line;
    if (!readLine(in, line)) return false;
    TextEdit edit = readTextEdit(line);
    // An empty line matches neither test, so the old value stays. The two kinds are tested apart
    // because the default kind must fall through both.
    if (edit.kind == TextEdit::empty) value = Text();
    if (edit.kind == TextEdit::replace) value = keepText(edit.text);
    return true;
}

// Asks for a number, with the old one that Enter keeps where `hasOld`; a line that is no number
// is told so, with `example`, and asked again.
bool askNumberKeeping(LineReader& in, std::string_view prompt, std::string_view rest, bool hasOld,
                      std::string_view example, int64_t& value) {
    for (;;) {
        putText(prompt);
        put(rest);
        if (hasOld) {
            // The prompt and `rest` are already written, so putKeeping gets an empty prompt and
            // adds only the tail, as in "Oslo (riktig) (nå: 5; Enter beholder): ".
            putKeeping("", decimalText(value), "");
        } else {
            put(": ");
        }
        std::string_view line;
        if (!readLine(in, line)) return false;
        // Enter counts as an answer only where there is an old number; otherwise the empty line
        // goes on to the number check like any other line.
        if (hasOld && line.empty()) return true;
        if (isNumber(line)) {
            value = parseNumber(line);
            return true;
        }
        sayNoNumber(line, example);
    }
}

// An alternative as it is changed: its text, and its old marks and points, which Enter keeps.
struct Alternative {
    Text text;
    bool hasOld = false;
    bool right = false;
    int64_t points = 0;
};

// The old items one at a time (Enter keeps one, a new text replaces it, a lone "-" removes it, a
// lone "." keeps it and the rest), then new ones until a lone ".".
bool askItems(LineReader& in, const quizSpm& q, std::string_view heading, std::string_view name,
              std::vector<Alternative>& items) {
    blank();
    put(heading);
    say(" ett og ett:");
    say("Enter beholder, en ny tekst erstatter, - fjerner, . beholder resten.");
    bool rest = false;
    for (size_t i = 0; i < q.alts.size(); ++i) {
        // Each old item takes its mark and points along before anything is removed. If the second
        // of three alternatives is removed, the third still has its own mark and points although
        // its index is now one lower.
        Alternative old{q.alts[i], true, i < q.answers.size() && q.answers[i],
                        i < q.points.size() ? q.points[i] : 0};
        if (rest) {
            items.push_back(old);
            continue;
        }
        putKeeping(std::string(name) + " " + decimalText(i + 1), quoted(old.text), "fjerner");
        std::string_view line;
        if (!readLine(in, line)) return false;
        // This must come before readTextEdit, which would take a lone "." as a new text for the
        // item.
        if (matches(line, '.')) {
            rest = true;
            items.push_back(old);
            continue;
        }
        TextEdit edit = readTextEdit(line);
        if (edit.kind == TextEdit::empty) continue;
        // Only the text is replaced: the item keeps hasOld, so its old mark and points are still
        // offered as the answers that Enter keeps.
        if (edit.kind == TextEdit::replace) old.text = keepText(edit.text);
        items.push_back(old);
    }
    blank();
    say("Skriv inn nye, ett per linje, om du vil ha flere.");
    say(listEnd);
    return readDotList(in, [&](std::string_view line) {
        // New items have hasOld false, so for a choice question askMarks and the question about
        // points want a typed answer. The text goes in as typed, without readTextEdit: a "-" has
        // no old item to remove here.
        items.push_back({keepText(line), false, false, 0});
    });
}

bool askMarks(LineReader& in, std::vector<Alternative>& items) {
    blank();
    say(markIntro);
    say(markHow);
    for (Alternative& item : items) {
        for (;;) {
            if (item.hasOld) {
                putKeeping(item.text, item.right ? "r" : "f", "");
            } else {
                putText(item.text);
                put(": ");
            }
            std::string_view answer;
            if (!readLine(in, answer)) return false;
            // Enter leaves `right` as it was; for a new item an empty answer is neither r nor f,
            // and the question is asked again.
            if (item.hasOld && answer.empty()) break;
            if (matches(answer, 'r') || matches(answer, 'f')) {
                item.right = matches(answer, 'r');
                break;
            }
            blank();
            say("Vennligst svar med r eller f");
            blank();
        }
    }
    return true;
}

// Runs in three rounds: texts, then marks, then points. Questions with text answers stop after the
// first, as their points are a part of their own. `q` is written only after the last round that
// applies, so the lists in it never come from different rounds.
bool askAlternatives(LineReader& in, quizSpm& q) {
    Kind kind = kindOf(q.qType);
    std::vector<Alternative> items;
    bool text = kind == Kind::text;
    if (!askItems(in, q, text ? "De gamle svarene" : "De gamle alternativene",
                  text ? "Svar" : "Alternativ", items)) {
        return false;
    }
    // Built from `items` in order, like the flags and points below, so that index k means the same
    // alternative in all three lists.
    std::vector<Text> texts;
    for (const Alternative& item : items)
        texts.push_back(item.text);
    if (text) {
        q.alts = keepList(texts);
        return true;
    }
    if (!askMarks(in, items)) return false;

    blank();
    if (kind == Kind::single) {
        say(singlePointsIntro);
    } else {
        say(multiplePointsIntro);
        say(multiplePointsAdvice);
    }
    std::vector<int64_t> points;
    for (Alternative& item : items) {
        if (kind == Kind::single && !item.right) {
            // A wrong alternative gives nothing, and is not asked.
            points.push_back(0);
            continue;
        }
        std::string_view mark = kind == Kind::single ? "" : item.right ? " (riktig)" : " (feil)";
        std::string_view example =
            kind == Kind::single ? singlePointsExample : multiplePointsExample;
        if (!askNumberKeeping(in, item.text, mark, item.hasOld, example, item.points)) {
            return false;
        }
        points.push_back(item.points);
    }
    // A plain bool array is used because std::vector<bool> packs its values into bits and has no
    // bool elements that a List<bool> could be made from.
    std::unique_ptr<bool[]> flags = std::make_unique<bool[]>(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        flags[i] = items[i].right;
    q.alts = keepList(texts);
    q.answers = keepList(List<bool>(flags.get(), items.size()));
    q.points = keepList(points);
    return true;
}

// The thresholds as the alternatives (the old ones one at a time, then new ones), and the comment
// of each score level; a level that begins where an old one began has its old comment, which
// Enter keeps.
bool askLevels(LineReader& in, quizSpm& q) {
    blank();
    say("De gamle grenseverdiene en og en (0 er med uansett):");
    say("Enter beholder, et nytt tall erstatter, - fjerner, . beholder resten.");
    // The first level begins at 0 whatever the old list held, and the loop starts at index 1, so
    // the author is never asked about it and cannot remove it.
    std::vector<int64_t> thresholds{0};
    bool rest = false;
    for (size_t i = 1; i < q.thresh.size(); ++i) {
        if (rest) {
            thresholds.push_back(q.thresh[i]);
            continue;
        }
        for (;;) {
            putKeeping("Grenseverdi " + decimalText(i), decimalText(q.thresh[i]), "fjerner");
            std::string_view line;
            if (!readLine(in, line)) return false;
            if (line.empty() || matches(line, '.')) {
                // Enter and "." both keep this threshold; only "." also sets `rest`, which keeps
                // the later ones without asking.
                rest = !line.empty();
                thresholds.push_back(q.thresh[i]);
            } else if (isNumber(line)) {
                thresholds.push_back(parseNumber(line));
            } else if (line != "-") {
                sayNoNumber(line, "10, - eller .");
                continue;
            }
            // Reached by a lone "-" too, which matches none of the branches above: nothing has
            // been added, and so the threshold is gone.
            break;
        }
    }
    blank();
    say("Skriv inn nye grenseverdier, en per linje, om du vil ha flere.");
    say(listEnd);
    for (;;) {
        std::string_view line;
        if (!readLine(in, line)) return false;
        if (matches(line, '.')) break;
        if (isNumber(line)) {
            thresholds.push_back(parseNumber(line));
        } else {
            sayNoNumber(line, "10, eller . når du er ferdig");
        }
    }

    blank();
    say(levelsIntro);
    std::vector<Text> comments;
    List<int64_t> levels(thresholds);
    for (size_t k = 0; k < levels.size(); ++k) {
        std::string prompt = "Poengscore " + levelRange(levels, k);
        Text comment;
        bool hasOld = false;
        // Looks the old comment up by the value of the threshold, not by its index. If 10 is
        // removed from 0, 10 and 20, the level from 20 moves from index 2 to 1 and still finds its
        // own comment. The first match ends the search.
        for (size_t old = 0; old < q.thresh.size() && old < q.mKomm.size() && !hasOld; ++old) {
            hasOld = q.thresh[old] == levels[k];
            if (hasOld) comment = q.mKomm[old];
        }
        if (hasOld) {
            if (!askTextKeeping(in, prompt, comment)) return false;
        } else {
            put(prompt);
            put(": ");
            std::string_view line;
            if (!readLine(in, line)) return false;
            // With no old comment there is nothing to keep or empty, so the line is stored as
            // typed: Enter gives an empty comment, and "-" is an ordinary text.
            comment = keepText(line);
        }
        comments.push_back(comment);
    }
    q.thresh = keepList(thresholds);
    q.mKomm = keepList(comments);
    return true;
}

}  // namespace

bool askPart(LineReader& in, quizSpm& question, Part part) {
    // The askers write to this copy. If reading fails between two answers, for instance after the
    // comment for a right answer but before the one for a wrong, the caller's question keeps both
    // old values.
    quizSpm q = question;
    bool asked = true;
    switch (part) {
        case Part::text:
            blank();
            asked = askTextKeeping(in, stem(questionPrompt), q.theQ);
            break;
        case Part::alternatives:
            asked = askAlternatives(in, q);
            break;
        case Part::points: {
            blank();
            int64_t points = q.points.empty() ? 0 : q.points[0];
            asked =
                askNumberKeeping(in, stem(textPointsPrompt), "", true, textPointsExample, points);
            q.points = keepList(List<int64_t>(&points, 1));
            break;
        }
        case Part::comments:
            blank();
            asked = askTextKeeping(in, stem(rightCommentPrompt), q.rKomm) &&
                    askTextKeeping(in, stem(wrongCommentPrompt), q.fKomm);
            break;
        case Part::levels:
            asked = askLevels(in, q);
            break;
        case Part::picture:
            blank();
            asked = askTextKeeping(in, stem(picturePrompt), q.pic);
            // Compared with the untouched original, so that keeping the old picture with Enter
            // brings no message about it.
            if (asked && q.pic != question.pic) tellIfNoPicture(in, q.pic);
            break;
        case Part::perLine:
            blank();
            asked = askNumberKeeping(in, stem(perLinePrompt), "", true, perLineExample, q.apl);
            break;
        // Nothing is asked for the kind here: the result is true and the question unchanged, so a
        // caller has to handle this part itself.
        case Part::kind:
            break;
    }
    if (asked) question = q;
    return asked;
}
