#include "dialogue/interview.h"

#include <new>
#include <optional>

#include "console/answer_log.h"
#include "console/lines.h"
#include "console/output.h"
#include "console/streams.h"
#include "dialogue/answers.h"
#include "dialogue/entry.h"
#include "model/quiz.h"
#include "output/save.h"

namespace {

// The input stopped in the middle of the dialogue: nothing is saved, and the author's previous
// files stay as they were.
RunEnd abandon(const LineReader& in) {
    blank();  // so that the error line does not start after an unanswered prompt
    if (in.stop == InputStop::tooLong) {
        return {1, "En linje i inndata er for lang. Ingenting er lagret."};
    }
    return {1, "Inndata tok slutt før quizen var ferdig. Ingenting er lagret."};
}

enum class More { yes, no, stopped };

More askForMore(LineReader& in) {
    for (;;) {
        put("Lage mer spørsmål? (j/n): ");
        std::string_view answer;
        if (!readLine(in, answer)) return More::stopped;
        if (matches(answer, 'j')) return More::yes;
        if (matches(answer, 'n')) return More::no;
        blank();
        say("Vennligst svar med j eller n");
        blank();
    }
}

// From the title to the author's last "n": returns how the run ended if the input stopped, or
// nothing when the quiz is ready to be saved.
std::optional<RunEnd> askTitleAndQuestions(LineReader& in) {
    blank();
    put("Hva skal quizen hete?: ");
    std::string_view answer;
    if (!readLine(in, answer)) return abandon(in);
    quizTitle = keepText(answer);

    for (int64_t qCounter = 1;; ++qCounter) {
        quizSpm question;
        blank();
        put("Spørsmål ");
        putNumber(qCounter);
        say(":");
        say("------------------------");
        put("Hvilken type spørsmål er dette? (s: single choice / m: multiple choice / t: text): ");
        if (!readLine(in, answer)) return abandon(in);
        question.qType = keepText(answer);
        if (!askQuestion(in, question)) return abandon(in);
        qStore.push_back(question);
        blank();
        blank();
        blank();

        More more = askForMore(in);
        if (more == More::stopped) return abandon(in);
        if (more == More::no) break;
    }

    return std::nullopt;
}

// A person at the console sees why nothing happens while the save waits for another program.
void sayWaiting(std::string_view file) {
    put(file);
    say(" er i bruk av et annet program. Lagringen venter.");
    flushOutput();
}

enum class TryAgain { yes, no, stopped };

// Drops what was typed but not yet taken as an answer: what the reader holds already and what
// waits at the console.
void dropTypedAhead(LineReader& in) {
    in.begin = in.end;
    in.utf16.taken = in.utf16.ready.size();
    dropConsoleInput();
}

// Asks until the answer is "j" or "n", as the other j/n questions do. What was typed while the
// save worked or waited (an Enter pressed because nothing seemed to happen) answers nothing:
// it is dropped before the question is shown.
TryAgain askTryAgain(LineReader& in) {
    dropTypedAhead(in);
    for (;;) {
        put("Prøv igjen? (j/n): ");
        std::string_view answer;
        if (!readLine(in, answer)) return TryAgain::stopped;
        if (matches(answer, 'j')) return TryAgain::yes;
        if (matches(answer, 'n')) return TryAgain::no;
        blank();
        say("Vennligst svar med j eller n");
        blank();
    }
}

// Saves the quiz; returns the error text if it could not be saved. A person at the console may
// clear the cause (close the file in the other program, make room on the disk) and try again,
// for the quiz is still in memory. Answers from a file are a script's, which goes by the status.
std::optional<std::string> save(LineReader& in, ShowError showError) {
    bool console = inputAndOutputOnConsole();
    for (;;) {
        std::optional<SaveFailure> failure = saveToFile(console ? sayWaiting : nullptr);
        if (!failure) return std::nullopt;
        showError(failure->error);
        if (!console || failure->stopped) return failure->error;
        TryAgain again = askTryAgain(in);
        if (again == TryAgain::yes) continue;
        if (again == TryAgain::stopped) blank();  // the question stays unanswered on its line
        say(failure->split ? "config.js er ny, men bildeliste.txt er den gamle: de hører ikke "
                             "sammen."
                           : "Ingenting er lagret: config.js og bildeliste.txt er som før.");
        return failure->error;
    }
}

RunEnd failed(RunEnd end, ShowError showError, AnswerLog& log) {
    showError(end.error);
    stopLog(log);
    logAbandoned(log);
    return end;
}

// Reads the answers from the file named on the command line, if there is one, and keeps every
// answer for a person at a console; names an unfinished log that such a person may go on with.
void prepareReading(LineReader& in, const RunStart& start) {
    in.fromFile = start.answerFile;
    in.thenConsole = start.answerFile && start.atConsole;
    in.echo = start.answerFile && outputOnConsole();
    if (!start.answerFile && start.atConsole && outputOnConsole()) announceUnfinished();
}

// From the author's "j" on, for a person at a console.
void beginLog(LineReader& in, AnswerLog& log, const RunStart& start, std::string_view yes) {
    if (!start.atConsole) return;
    startLog(log, start.time, yes);
    in.log = &log;
    if (start.answerFile && isUnfinishedLogName(start.answerFileName)) {
        log.resumed = start.answerFileName;
    }
}

}  // namespace

RunEnd runInterview(ShowError showError, const RunStart& start) {
    LineReader in;
    AnswerLog log;
    prepareReading(in, start);

    blank();
    say("QUIZ Konfigurator");
    blank();
    say("Advarsel! Denne konfiguratoren vil slette config-fila som evnt ligger");
    say("i denne mappen, og dermed alle tidligere lagde spørsmål");
    blank();
    put("Fortsette? (j/n): ");
    std::string_view answer;
    // Only a plain "j" goes on; anything else, the end of the input included, leaves everything
    // as it was.
    if (!readLine(in, answer) || !matches(answer, 'j')) return {0, {}, true};
    beginLog(in, log, start, answer);

    try {
        if (std::optional<RunEnd> stopped = askTitleAndQuestions(in)) {
            return failed(*stopped, showError, log);
        }
    } catch (const std::bad_alloc&) {
        // The system has no memory left for the quiz: it cannot be held, so it cannot be saved
        // either.
        blank();
        return failed({1, "Quizen er for stor for minnet. Ingenting er lagret."}, showError, log);
    }

    // The quiz is complete: what the author answers from here on (a second try of the save, the
    // Enter at the end) is typed, and is not part of it.
    stopLog(log);
    leaveAnswerFile(in);
    if (std::optional<std::string> failure = save(in, showError)) {
        logAbandoned(log);
        return {1, *failure};
    }
    logSaved(log);
    say("Spørsmålene er lagret. Ha det bra.");
    say("Trykk ENTER for å avslutte");
    readLine(in, answer);  // the author presses Enter; whatever comes, or nothing, ends the run
    return {};
}
