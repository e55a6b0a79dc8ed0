/*
 * Turns question records back into the lines that would be typed for them, in the order of the
 * dialogue's steps. appendQuestionAnswers writes the kind and then the steps of that kind, with
 * each line passed to appendAnswerLine; answersGoingOn strings whole questions together behind the
 * title.
 */
#include "quiz_file/quiz_answers.h"

#include "text/decimal.h"

namespace {

void appendNumber(std::string& out, int64_t number) {
    appendAnswerLine(out, decimal(number).view());
}

// The list and the lone period that ends it.
void appendList(std::string& out, List<Text> items) {
    for (Text item : items)
        appendAnswerLine(out, item);
    appendAnswerLine(out, ".");
}

// The steps that both choice kinds begin with: the question, its alternatives, right or wrong.
void appendChoices(std::string& out, const quizSpm& q) {
    appendAnswerLine(out, q.theQ);
    appendList(out, q.alts);
    for (bool right : q.answers)
        appendAnswerLine(out, right ? "r" : "f");
}

}  // namespace

// A single-choice record needs an entry in answers for each alternative, and one in points for
// each right one, as its loop looks both up by the alternative's index.
void appendQuestionAnswers(std::string& out, const quizSpm& q) {
    appendAnswerLine(out, q.qType);
    switch (kindOf(q.qType)) {
        case Kind::single:
            appendChoices(out, q);
            // Only a right alternative is asked for its points.
            for (size_t i = 0; i < q.alts.size(); ++i) {
                if (q.answers[i]) appendNumber(out, q.points[i]);
            }
            appendAnswerLine(out, q.rKomm);
            appendAnswerLine(out, q.fKomm);
            appendAnswerLine(out, q.pic);
            appendNumber(out, q.apl);
            break;
        case Kind::multiple:
            appendChoices(out, q);
            for (int64_t points : q.points)
                appendNumber(out, points);
            // The first threshold, 0, is there without being typed.
            for (size_t i = 1; i < q.thresh.size(); ++i)
                appendNumber(out, q.thresh[i]);
            appendAnswerLine(out, ".");
            for (Text comment : q.mKomm)
                appendAnswerLine(out, comment);
            appendAnswerLine(out, q.pic);
            appendNumber(out, q.apl);
            break;
        case Kind::text:
            appendAnswerLine(out, q.theQ);
            appendList(out, q.alts);
            // A record without points still gets a line here, 0, or the comments after it would be
            // taken for the wrong steps.
            appendNumber(out, q.points.empty() ? 0 : q.points[0]);
            appendAnswerLine(out, q.rKomm);
            appendAnswerLine(out, q.fKomm);
            appendAnswerLine(out, q.pic);
            break;
        case Kind::unknown:
            break;
    }
}

std::string answersGoingOn(Text title, const RecordStore& questions) {
    std::string out;
    appendAnswerLine(out, "j");
    appendAnswerLine(out, title);
    for (const quizSpm& q : questions) {
        appendQuestionAnswers(out, q);
        appendAnswerLine(out, "j");
    }
    return out;
}
