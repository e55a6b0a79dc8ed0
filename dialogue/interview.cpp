#include "dialogue/interview.h"

#include <new>
#include <optional>

#include "console/answer_log.h"
#include "console/lines.h"
#include "console/output.h"
#include "console/streams.h"
#include "dialogue/answers.h"
#include "dialogue/before_class.h"
#include "dialogue/editor.h"
#include "dialogue/entry.h"
#include "dialogue/offers.h"
#include "dialogue/saving.h"
#include "model/quiz.h"
#include "quiz_file/quiz_answers.h"

namespace {

// The input ended in the middle of the dialogue: nothing is saved, and the author's previous
// files stay as they were. Returns the error text.
std::string_view abandon(const LineReader& in) {
    blank();  // so that the error line does not start after an unanswered prompt
    if (in.endedBy == InputEnd::lineTooLong) {
        return "En linje i inndata er for lang. Ingenting er lagret.";
    }
    return "Inndata tok slutt før quizen var ferdig. Ingenting er lagret.";
}

// From the title to the author's last "n": returns the error text if the input ended, or
// nothing when the quiz is ready to be saved.
std::optional<std::string_view> askTitleAndQuestions(LineReader& in, Quiz& quiz) {
    blank();
    markQuestionShown();
    markStepShown();
    put("Hva skal quizen hete?: ");
    std::string_view answer;
    if (!readLine(in, answer)) return abandon(in);
    quiz.quizTitle = keepText(answer);

    for (int64_t qCounter = 1;; ++qCounter) {
        quizSpm question;
        blank();
        markQuestionShown();
        put("Spørsmål ");
        putNumber(qCounter);
        say(":");
        say("------------------------");
        // A person who types another kind answer is asked again: at a console no question is
        // made empty by a slip.
        for (;;) {
            put("Hvilken type spørsmål er dette? (s: single choice / m: multiple choice / t: "
                "text): ");
            if (!readLineUnlogged(in, answer)) return abandon(in);
            if (kindOf(answer) != Kind::unknown || !typedAtConsole(in)) break;
            blank();
            say("Vennligst svar med s, m eller t");
            blank();
        }
        logLine(in, answer);
        question.qType = keepText(answer);
        if (kindOf(answer) == Kind::unknown) {
            noteAnswer(in, answer, "her ventet jeg s, m eller t (spørsmålet blir tomt)");
        }
        if (!askQuestion(in, question)) return abandon(in);
        quiz.qStore.push_back(question);
        markStepShown();
        blank();
        blank();
        blank();

        YesNo more = askYesNo(in, "Lage mer spørsmål? (j/n): ");
        if (more == YesNo::ended) return abandon(in);
        if (more == YesNo::no) break;
    }

    return std::nullopt;
}

// The quiz could not be finished: why, and where its answers are.
RunEnd failed(std::string_view error, ShowError showError, AnswerLog& log) {
    showError(error);
    completeLog(log);
    endLogUnfinished(log);
    return {1};
}

// What in the answer file did not fit where it was read is shown where the console takes over,
// and the place under it again: the heading of the question being typed, and the step that waits
// for the author's answer (a list's instructions and the items read so far, the prompt).
void showNotesAtConsole(LineReader& in) {
    if (in.notes == nullptr || in.notes->empty()) return;
    std::string place = placeShown();
    blank();
    showNotes(*in.notes, 0, in.answerFile);
    in.notes->clear();
    blank();
    put(place);
}

// Reads the answers from the file named on the command line, if there is one.
void prepareReading(LineReader& in, const RunStart& start, std::vector<std::string>& notes) {
    if (start.hasAnswerFile()) {
        // The file is read from its start, its form (a mark, UTF-16) told by its own first bytes,
        // whatever an offer before it read from the console.
        in.begin = in.end = 0;
        in.sourceDone = false;
        in.form = InputForm::undecided;
        in.utf16 = Utf16Input{};
        in.fromAnswerFile = true;
        in.answerBytes = start.source.answerBytes;
        in.answerFile = start.source.answerFile;
    }
    if (in.fromAnswerFile && start.console.person()) {
        in.notes = &notes;
        in.atConsole = showNotesAtConsole;
        trackPlaceShown();
    }
    in.dropCutLine = in.fromAnswerFile && start.console.input && start.source.dropCutLine;
}

// The banner, the warning and the consent. Only a plain "j" goes on; anything else, the end of
// the input included, leaves everything as it was.
bool askToBegin(LineReader& in, std::string_view& answer) {
    blank();
    say("QUIZ Konfigurator");
    blank();
    say("Advarsel! Denne konfiguratoren vil slette config-fila som evnt ligger");
    say("i denne mappen, og dermed alle tidligere lagde spørsmål");
    blank();
    put("Fortsette? (j/n): ");
    return readLine(in, answer) && matches(answer, 'j');
}

}  // namespace

Replayed replayUnseen(LineReader& in, Quiz& quiz) {
    silenceOutput(true);
    Replayed replayed = Replayed::notWhole;
    try {
        if (readQuizFrom(in, quiz)) replayed = Replayed::whole;
    } catch (const std::bad_alloc&) {
        replayed = Replayed::outOfMemory;
    }
    silenceOutput(false);
    return replayed;
}

void showNotes(const std::vector<std::string>& notes, size_t linesLeft, std::string_view file) {
    if (notes.empty() && linesLeft == 0) return;
    put("Dette i ");
    putCleaned(file);
    say(" passet ikke der det ble lest:");
    for (const std::string& note : notes) {
        putCleaned(note);
        blank();
    }
    if (linesLeft > 0) {
        putNumber(static_cast<int64_t>(linesLeft));
        say(linesLeft == 1 ? " linje etter quizens siste n er ikke brukt."
                           : " linjer etter quizens siste n er ikke brukt.");
    }
}

bool readQuizFrom(LineReader& in, Quiz& quiz) {
    std::string_view answer;
    return askToBegin(in, answer) && !askTitleAndQuestions(in, quiz);
}

RunEnd runInterview(ShowError showError, const RunStart& given, Quiz& quiz) {
    RunStart start = given;
    LineReader in;
    in.console = start.console;
    cleaningTexts = start.console.output && (start.console.input || start.hasAnswerFile());
    if (!start.hasAnswerFile() && start.console.person()) {
        Offered offered = offerToGoOn(in, start);
        if (offered == Offered::ended) return {0, true};
        // What was typed after the answer that took a file answers nothing in it.
        if (offered == Offered::taken) dropTypedAhead(in);
    }
    if (start.hasAnswerFile() && start.console.person()) {
        if (std::optional<RunEnd> end = openWholeQuiz(in, start, showError, quiz)) return *end;
    }
    if (start.hasAnswerFile() && start.console.input && start.source.dropCutLine) {
        put("Den siste linjen i ");
        put(start.source.answerFile);
        say(" var ikke hel og er ikke brukt.");
    }

    AnswerLog log;
    std::vector<std::string> notes;
    prepareReading(in, start, notes);

    std::string_view answer;
    if (!askToBegin(in, answer)) return {0, true};
    // From the author's "j" on, a person's answers are logged as they are read.
    if (start.console.input) {
        startLog(log, start.began, answer);
        in.log = &log;
        if (start.source.unfinishedLog) resumeFrom(log, start.source.answerFile);
        log.fromSvar = start.source.savedLog;
    }

    try {
        if (std::optional<std::string_view> ended = askTitleAndQuestions(in, quiz)) {
            return failed(*ended, showError, log);
        }
    } catch (const std::bad_alloc&) {
        // The system has no memory left for the quiz: it cannot be held, so it cannot be saved
        // either.
        blank();
        return failed("Quizen er for stor for minnet. Ingenting er lagret.", showError, log);
    }

    // The quiz is complete: what the author answers from here on (a second try of the save, the
    // Enter at the end) is typed, and is not part of it.
    completeLog(log);
    leaveAnswerFile(in);
    if (start.console.person()) showSnagsBeforeSave(quiz);
    if (saveQuiz(in, quiz, showError, start.console.input ? &log : nullptr) != SaveEnd::saved) {
        endLogUnfinished(log);
        return {1};
    }
    sayFarewell(in);
    return {};
}
