/*
 * Looks through a finished quiz and collects what would trip a student as a list of Snag values.
 * checkQuiz walks the questions in order and sends each to the checks that suit its kind; these
 * add reasons through a Checker, which supplies the question's index. The quiz is only read.
 * snagLine later turns a snag into a line by looking its index up again, so it needs the same
 * questions in the same order.
 */
#include "dialogue/quiz_check.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "dialogue/overview.h"
#include "text/decimal.h"
#include "text/fold_case.h"

namespace {

// An empty text counts as blank, since all_of is true for no characters.
bool blank(Text text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// An alternative without an entry in the points list counts as giving 0, so the lists may differ
// in length.
int64_t pointsOf(const quizSpm& q, size_t i) {
    return i < q.points.size() ? q.points[i] : 0;
}

// The most a student can score: every alternative with positive points chosen. Held at the
// largest value rather than wrapped, for points near the 64-bit limit.
int64_t bestScore(const quizSpm& q) {
    int64_t best = 0;
    for (size_t i = 0; i < q.alts.size(); ++i) {
        int64_t points = pointsOf(q, i);
        if (points <= 0) continue;
        // Compares before adding, as signed overflow is undefined. best is never negative, so the
        // subtraction cannot overflow either. Points 2, 2 and -1 give 4; the largest value twice
        // stays at the largest value.
        best = points > std::numeric_limits<int64_t>::max() - best
                   ? std::numeric_limits<int64_t>::max()
                   : best + points;
    }
    return best;
}

struct Checker {
    std::vector<Snag>& snags;
    size_t index;
    void add(std::string reason) { snags.push_back({index, std::move(reason)}); }
};

void checkSingle(Checker& out, const quizSpm& q) {
    bool anyRight = false;
    bool rightGivesPoints = false;
    size_t right = 0;
    for (size_t i = 0; i < q.alts.size(); ++i) {
        // An alternative without a mark counts as wrong.
        if (i >= q.answers.size() || !q.answers[i]) continue;
        anyRight = true;
        ++right;
        if (pointsOf(q, i) > 0) rightGivesPoints = true;
    }
    if (!anyRight) {
        out.add("ingen av alternativene er merket riktig");
    } else if (!rightGivesPoints) {
        out.add(right == 1 ? "det riktige alternativet gir ingen poeng"
                           : "de riktige alternativene gir ingen poeng");
    }
}

void checkMultiple(Checker& out, const quizSpm& q) {
    // 0 stands first and is not typed: a typed threshold must be above it, and each above the one
    // before.
    for (size_t i = 1; i < q.thresh.size(); ++i) {
        if (q.thresh[i] > q.thresh[i - 1]) continue;
        if (i == 1) {
            out.add("grenseverdiene må være større enn 0 (0 er med uansett), men den første er " +
                    decimalText(q.thresh[i]));
        } else {
            out.add("grenseverdiene må stige, men " + decimalText(q.thresh[i]) + " kommer etter " +
                    decimalText(q.thresh[i - 1]));
        }
        break;
    }
    int64_t best = bestScore(q);
    // Stops at the first threshold out of reach: with a best score of 4, thresholds 0, 2, 5, 8
    // name 5 and not 8. The leading 0 always passes, since best is at least 0.
    for (int64_t threshold : q.thresh) {
        if (threshold <= best) continue;
        out.add("grenseverdien " + decimalText(threshold) +
                " kan ikke nås: den beste poengsummen er " + decimalText(best));
        break;
    }
}

void checkDuplicates(Checker& out, const quizSpm& q) {
    std::unordered_set<Text> seen;
    std::unordered_set<Text> told;
    for (Text alternative : q.alts) {
        // The first "Oslo" enters seen and is skipped, the second enters told and is reported, and
        // a third is already in told and is skipped.
        if (seen.insert(alternative).second || !told.insert(alternative).second) continue;
        out.add("alternativet «" + shortened(alternative, 40) + "» står flere ganger");
    }
}

}  // namespace

std::vector<Snag> checkQuiz(const RecordStore& questions, const FolderFiles& folder) {
    std::unordered_set<std::string> names;
    // Folded once here, and each picture name is folded the same way below, so that both sides of
    // the lookup match.
    for (const std::string& name : folder.names)
        names.insert(folder.ignoreCase ? foldCase(name) : name);

    std::vector<Snag> snags;
    for (size_t index = 0; index < questions.size(); ++index) {
        const quizSpm& q = questions[index];
        Checker out{snags, index};
        Kind kind = kindOf(q.qType);
        if (kind == Kind::unknown) {
            std::string what = q.qType.empty() ? std::string("har ingen type (s, m eller t)")
                                               : "typen «" + shortened(q.qType, 20) + "» er ukjent";
            out.add(what +
                    ": quiz-siden viser ikke spørsmålet, men bildeliste.txt har en linje "
                    "for det");
            continue;
        }
        if (blank(q.theQ)) out.add("har ingen spørsmålstekst");
        if (kind == Kind::text) {
            if (q.alts.empty()) out.add("har ingen svar som godtas som riktige");
        } else if (q.alts.empty()) {
            out.add("har ingen svaralternativer");
        } else {
            if (kind == Kind::single) checkSingle(out, q);
            checkDuplicates(out, q);
        }
        // Runs even without alternatives: the best score is then 0, so any threshold above 0 is
        // also reported.
        if (kind == Kind::multiple) checkMultiple(out, q);
        if (!q.pic.empty() &&
            !names.count(folder.ignoreCase ? foldCase(q.pic) : std::string(q.pic))) {
            out.add("bildet «" + shortened(q.pic, 40) + "» finnes ikke i mappen");
        }
    }
    return snags;
}

std::string snagLine(const RecordStore& questions, const Snag& snag) {
    std::string line = "Spørsmål " + decimalText(snag.question + 1);
    // An index outside the store gives an empty text, and the line then has the number alone.
    Text text = snag.question < questions.size() ? questions[snag.question].theQ : Text();
    if (!blank(text)) line.append(" «").append(shortened(text, 30)).append("»");
    return line.append(": ").append(snag.reason);
}

bool hasSnag(std::span<const Snag> snags, size_t index) {
    return std::any_of(snags.begin(), snags.end(),
                       [&](const Snag& snag) { return snag.question == index; });
}
