#include "dialogue/entry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/output.h"
#include "dialogue/answers.h"
#include "dialogue/prompts.h"
#include "files/files.h"
#include "text/decimal.h"

namespace {

// The lists of the question being entered, one for each role, reused from one question to the
// next: a finished list is copied into the quiz's memory, and a long quiz would otherwise take and
// give back several small arrays per question.
struct EntryLists {
    std::vector<Text> alternatives;  // or the accepted answers of a text answer
    std::vector<int64_t> points;
    std::vector<int64_t> thresholds;
    std::vector<Text> levelComments;
};
EntryLists lists;

bool readText(LineReader& in, Text& into) {
    std::string_view line;
    if (!readLine(in, line)) return false;
    into = keepText(line);
    return true;
}

bool askText(LineReader& in, std::string_view prompt, Text& into) {
    put(prompt);
    return readText(in, into);
}

// A line from a replayed file read as the number `value` that is no number is read so all the
// same, and the answer stands; the file's note names the line, for `expected()` (e.g. "poeng for
// «Oslo»").
template <class Expected>
void noteIfNoNumber(LineReader& in, std::string_view line, int64_t value, Expected expected) {
    if (!takesNotes(in) || isNumber(line)) return;
    std::string read = std::string("her ventet jeg ").append(expected()).append(" (lest som ");
    noteAnswer(in, line, read.append(decimal(value).view()).append(")"));
}

// Asks for a number with the prompt `prompt` and `rest` behind it. A line that a person types
// at the console and that is no number is told so, with `example`, and asked again: it is no
// answer, and is not logged. From a file or redirected, every line is an answer, read as
// parseNumber reads it.
template <class Expected>
bool askNumber(LineReader& in, Text prompt, std::string_view rest, Expected expected,
               std::string_view example, int64_t& into) {
    for (;;) {
        putText(prompt);
        put(rest);
        std::string_view line;
        if (!readLineUnlogged(in, line)) return false;
        if (typedAtConsole(in) && !isNumber(line)) {
            sayNoNumber(line, example);
            continue;
        }
        logLine(in, line);
        into = parseNumber(line);
        noteIfNoNumber(in, line, into, expected);
        return true;
    }
}

auto pointsFor(Text alternative) {
    return [alternative] { return std::string("poeng for «").append(alternative).append("»"); };
}

// The alternative's own text stands as the prompt, followed by ": ".
bool askNumberFor(LineReader& in, Text alternative, int64_t& into) {
    return askNumber(in, alternative, ": ", pointsFor(alternative), singlePointsExample, into);
}

bool readAlternatives(LineReader& in, List<Text>& into) {
    std::vector<Text>& alternatives = lists.alternatives;
    alternatives.clear();
    if (!readDotList(in, [&](std::string_view line) { alternatives.push_back(keepText(line)); })) {
        return false;
    }
    into = keepList(alternatives);
    return true;
}

// Steps shared by the choice kinds and the text answer: the question and its list of
// alternatives (or accepted answers), introduced by `listIntro`.
bool askQuestionAndList(LineReader& in, quizSpm& q, std::string_view listIntro) {
    markStepShown();
    blank();
    if (!askText(in, questionPrompt, q.theQ)) return false;
    markStepShown();
    blank();
    say(listIntro);
    say(listEnd);
    return readAlternatives(in, q.alts);
}

// Asks "r" or "f" for each alternative, asking again until one of them is given, so that there
// is exactly one flag per alternative.
bool markAlternatives(LineReader& in, quizSpm& q) {
    markStepShown();
    blank();
    say(markIntro);
    say(markHow);
    // Not a vector<bool>: that one has no array of bool to keep.
    std::unique_ptr<bool[]> flags = std::make_unique<bool[]>(q.alts.size());
    for (size_t i = 0; i < q.alts.size(); ++i) {
        for (;;) {
            putText(q.alts[i]);
            put(": ");
            std::string_view answer;
            if (!readLine(in, answer)) return false;
            if (matches(answer, 'r') || matches(answer, 'f')) {
                flags[i] = matches(answer, 'r');
                break;
            }
            if (takesNotes(in)) {
                noteAnswer(
                    in, answer,
                    std::string("her ventet jeg r eller f for «").append(q.alts[i]).append("»"));
            }
            blank();
            say("Vennligst svar med r eller f");
            blank();
        }
    }
    q.answers = keepList(List<bool>(flags.get(), q.alts.size()));
    return true;
}

bool askPicture(LineReader& in, quizSpm& q) {
    markStepShown();
    blank();
    if (!askText(in, picturePrompt, q.pic)) {
        return false;
    }
    tellIfNoPicture(in, q.pic);
    return true;
}

bool askAlternativesPerLine(LineReader& in, quizSpm& q) {
    markStepShown();
    blank();
    return askNumber(
        in, perLinePrompt, "", [] { return std::string("antall svaralternativer per linje"); },
        perLineExample, q.apl);
}

bool askComments(LineReader& in, quizSpm& q) {
    markStepShown();
    blank();
    if (!askText(in, rightCommentPrompt, q.rKomm)) return false;
    blank();
    return askText(in, wrongCommentPrompt, q.fKomm);
}

bool askSingleChoice(LineReader& in, quizSpm& q) {
    if (!askQuestionAndList(in, q, choiceListIntro) || !markAlternatives(in, q)) return false;

    markStepShown();
    blank();
    say(singlePointsIntro);
    // A wrong alternative gives nothing, so only the right ones are asked.
    std::vector<int64_t>& points = lists.points;
    points.assign(q.alts.size(), 0);
    for (size_t i = 0; i < q.alts.size(); ++i) {
        if (q.answers[i] && !askNumberFor(in, q.alts[i], points[i])) return false;
    }
    q.points = keepList(points);

    return askComments(in, q) && askPicture(in, q) && askAlternativesPerLine(in, q);
}

// The comment for each score level, from 0 up to the first threshold, from there to the next, and
// so on; the last level is open upwards.
bool askScoreLevelComments(LineReader& in, quizSpm& q) {
    markStepShown();
    blank();
    say(levelsIntro);
    std::vector<Text>& comments = lists.levelComments;
    comments.clear();
    int64_t fromPoint = 0;
    for (size_t i = 1; i < q.thresh.size(); ++i) {
        // Computed without overflow: the smallest threshold wraps round to the largest value.
        int64_t toPoint = static_cast<int64_t>(static_cast<uint64_t>(q.thresh[i]) - 1);
        put("Poengscore ");
        putNumber(fromPoint);
        put("-");
        putNumber(toPoint);
        put(": ");
        Text comment;
        if (!readText(in, comment)) return false;
        comments.push_back(comment);
        fromPoint = q.thresh[i];
    }
    put("Poengscore ");
    putNumber(fromPoint);
    Text last;
    if (!askText(in, ": ", last)) return false;
    comments.push_back(last);
    q.mKomm = keepList(comments);
    return true;
}

bool askMultipleChoice(LineReader& in, quizSpm& q) {
    if (!askQuestionAndList(in, q, choiceListIntro) || !markAlternatives(in, q)) return false;

    markStepShown();
    blank();
    say(multiplePointsIntro);
    say(multiplePointsAdvice);
    std::vector<int64_t>& points = lists.points;
    points.assign(q.alts.size(), 0);
    for (size_t i = 0; i < q.alts.size(); ++i) {
        std::string_view mark = q.answers[i] ? " (riktig): " : " (feil): ";
        if (!askNumber(in, q.alts[i], mark, pointsFor(q.alts[i]), multiplePointsExample,
                       points[i])) {
            return false;
        }
    }
    q.points = keepList(points);

    markStepShown();
    blank();
    say("Angi grenseverdier. En verdi per linje. Avslutt med .");
    say("Ikke ta med 0, den er med uansett.");
    std::vector<int64_t>& thresholds = lists.thresholds;
    thresholds.assign(1, 0);
    for (;;) {
        std::string_view line;
        if (!readLineUnlogged(in, line)) return false;
        if (typedAtConsole(in) && !matches(line, '.') && !isNumber(line)) {
            sayNoNumber(line, "10, eller . når du er ferdig");
            continue;
        }
        logLine(in, line);
        if (matches(line, '.')) break;
        thresholds.push_back(parseNumber(line));
        noteIfNoNumber(in, line, thresholds.back(), [] { return std::string("en grenseverdi"); });
    }
    q.thresh = keepList(thresholds);

    return askScoreLevelComments(in, q) && askPicture(in, q) && askAlternativesPerLine(in, q);
}

bool askTextAnswer(LineReader& in, quizSpm& q) {
    if (!askQuestionAndList(in, q, textListIntro)) {
        return false;
    }
    markStepShown();
    blank();
    int64_t points = 0;
    if (!askNumber(
            in, textPointsPrompt, "", [] { return std::string("poeng for rett svar"); },
            textPointsExample, points)) {
        return false;
    }
    q.points = keepList(List<int64_t>(&points, 1));
    return askComments(in, q) && askPicture(in, q);
}

}  // namespace

void tellIfNoPicture(const LineReader& in, Text pic) {
    // The name is kept as typed: the picture may be put in the folder later.
    if (typedAtConsole(in) && !pic.empty() && !files::isFile(pic)) {
        put("Det finnes ingen fil som heter «");
        put(pic);
        say("» i denne mappen ennå.");
    }
}

bool askQuestion(LineReader& in, quizSpm& question) {
    switch (kindOf(question.qType)) {
        case Kind::single:
            return askSingleChoice(in, question);
        case Kind::multiple:
            return askMultipleChoice(in, question);
        case Kind::text:
            return askTextAnswer(in, question);
        case Kind::unknown:
            break;
    }
    return true;
}

void showQuestionHeading(size_t number) {
    put("Spørsmål ");
    putNumber(static_cast<int64_t>(number));
    say(":");
    say("------------------------");
}
