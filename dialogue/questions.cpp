/*
 * Runs the dialogue that turns lines from a LineReader into a Quiz, from the consent to the last
 * "n". The same steps serve an author at the console and a file replayed with the output silenced,
 * so both read answers by the same rules. Each step returns false when it cannot go on, and the
 * callers pass that up without asking more. Questions are added to the quiz one by one, so a false
 * result can leave a partly filled quiz that must not be taken as whole.
 */
#include "dialogue/questions.h"

#include <new>

#include "console/output.h"
#include "dialogue/answers.h"
#include "dialogue/entry.h"
#include "dialogue/prompts.h"
#include "model/quiz.h"

namespace {

// The input ended in the middle of the dialogue: the line under the unanswered prompt ends, so
// that the error line does not start after it. Returns false, for the step that read nothing.
bool stopAsking() {
    blank();
    return false;
}

}  // namespace

bool askToBegin(LineReader& in, std::string_view& answer) {
    blank();
    say("QUIZ Konfigurator");
    blank();
    say("Advarsel! Denne konfiguratoren vil slette config-fila som evnt ligger");
    say("i denne mappen, og dermed alle tidligere lagde spørsmål");
    blank();
    put("Fortsette? (j/n): ");
    // If the input has ended, the answer is not looked at and the result is false.
    return readLine(in, answer) && matches(answer, 'j');
}

bool askTitleAndQuestions(LineReader& in, Quiz& quiz) {
    blank();
    markQuestionShown();
    markStepShown();
    put("Hva skal quizen hete?: ");
    std::string_view answer;
    if (!readLine(in, answer)) return stopAsking();
    quiz.quizTitle = keepText(answer);

    // A fresh question each round, so no field of the one before carries over.
    for (size_t number = 1;; ++number) {
        quizSpm question;
        blank();
        markQuestionShown();
        showQuestionHeading(number);
        // A person who types another kind answer is asked again: at a console no question is
        // made empty by a slip.
        for (;;) {
            put(kindPrompt);
            // Read without logging, so that a kind refused at the console stays out of the log;
            // logLine below records the one that ended the loop.
            if (!readLineUnlogged(in, answer)) return stopAsking();
            if (kindOf(answer) != Kind::unknown || !typedAtConsole(in)) break;
            blank();
            say("Vennligst svar med s, m eller t");
            blank();
        }
        logLine(in, answer);
        question.qType = keepText(answer);
        // Reached only when the input is not typed at the console, since the loop above keeps
        // asking there.
        if (kindOf(answer) == Kind::unknown) {
            noteAnswer(in, answer, "her ventet jeg s, m eller t (spørsmålet blir tomt)");
        }
        // The question is stored only after all its parts are answered; one cut off by the end of
        // the input is left out.
        if (!askQuestion(in, question)) return stopAsking();
        quiz.qStore.push_back(question);
        markStepShown();
        blank();
        blank();
        blank();

        YesNo more = askYesNo(in, "Lage mer spørsmål? (j/n): ");
        if (more == YesNo::ended) return stopAsking();
        if (more == YesNo::no) return true;
    }
}

std::string_view whyEnded(const LineReader& in) {
    if (in.endedBy == InputEnd::lineTooLong) {
        return "En linje i inndata er for lang. Ingenting er lagret.";
    }
    return "Inndata tok slutt før quizen var ferdig. Ingenting er lagret.";
}

bool readQuizFrom(LineReader& in, Quiz& quiz) {
    std::string_view answer;
    return askToBegin(in, answer) && askTitleAndQuestions(in, quiz);
}

Replayed replayUnseen(LineReader& in, Quiz& quiz) {
    silenceOutput(true);
    // Stands unless the read succeeds, so a dialogue that returns false needs no case of its own.
    Replayed replayed = Replayed::notWhole;
    try {
        if (readQuizFrom(in, quiz)) replayed = Replayed::whole;
    } catch (const std::bad_alloc&) {
        // Caught here rather than passed on, so that control reaches the line that turns the
        // output back on.
        replayed = Replayed::outOfMemory;
    }
    silenceOutput(false);
    return replayed;
}

void showNotes(const std::vector<std::string>& notes, size_t linesAfterQuiz,
               std::string_view file) {
    if (notes.empty() && linesAfterQuiz == 0) return;
    put("Dette i ");
    putCleaned(file);
    say(" passet ikke der det ble lest:");
    for (const std::string& note : notes) {
        putCleaned(note);
        blank();
    }
    if (linesAfterQuiz > 0) {
        putNumber(static_cast<int64_t>(linesAfterQuiz));
        say(linesAfterQuiz == 1 ? " linje etter quizens siste n er ikke brukt."
                                : " linjer etter quizens siste n er ikke brukt.");
    }
}
