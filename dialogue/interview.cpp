#include "dialogue/interview.h"

#include <new>
#include <optional>

#include "console/answer_log.h"
#include "console/lines.h"
#include "console/output.h"
#include "console/streams.h"
#include "dialogue/answers.h"
#include "dialogue/entry.h"
#include "dialogue/quiz_answers.h"
#include "model/quiz.h"
#include "output/save.h"

namespace {

// The input stopped in the middle of the dialogue: nothing is saved, and the author's previous
// files stay as they were. Returns the error text.
std::string_view abandon(const LineReader& in) {
    blank();  // so that the error line does not start after an unanswered prompt
    if (in.stop == InputStop::lineTooLong) {
        return "En linje i inndata er for lang. Ingenting er lagret.";
    }
    return "Inndata tok slutt før quizen var ferdig. Ingenting er lagret.";
}

enum class YesNo { yes, no, stopped };

// Asks `question` until the answer is "j" or "n"; any other answer gets the reminder and the
// question again. `stopped` when the input stopped first.
YesNo askYesNo(LineReader& in, std::string_view question) {
    for (;;) {
        put(question);
        std::string_view answer;
        if (!readLine(in, answer)) return YesNo::stopped;
        if (matches(answer, 'j')) return YesNo::yes;
        if (matches(answer, 'n')) return YesNo::no;
        blank();
        say("Vennligst svar med j eller n");
        blank();
    }
}

// From the title to the author's last "n": returns the error text if the input stopped, or
// nothing when the quiz is ready to be saved.
std::optional<std::string_view> askTitleAndQuestions(LineReader& in) {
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

        YesNo more = askYesNo(in, "Lage mer spørsmål? (j/n): ");
        if (more == YesNo::stopped) return abandon(in);
        if (more == YesNo::no) break;
    }

    return std::nullopt;
}

// A person at the console sees why nothing happens while the save waits for another program.
void sayWaiting(std::string_view file) {
    put(file);
    say(" er i bruk av et annet program. Lagringen venter.");
    flushOutput();
}

// Saves the quiz; returns whether it was saved, every failure shown. A person at the console may
// clear the cause (close the file in the other program, make room on the disk) and try again,
// for the quiz is still in memory. Answers from a file are a script's, which goes by the status.
bool save(LineReader& in, ShowError showError) {
    bool console = inputAndOutputOnConsole();
    for (;;) {
        std::optional<SaveFailure> failure = saveToFile(console ? sayWaiting : nullptr);
        if (!failure) return true;
        showError(failure->error);
        if (!console || failure->stopped) return false;
        // What was typed while the save worked or waited (an Enter pressed because nothing
        // seemed to happen) answers nothing: it is dropped before the question is shown.
        dropTypedAhead(in);
        YesNo again = askYesNo(in, "Prøv igjen? (j/n): ");
        if (again == YesNo::yes) continue;
        if (again == YesNo::stopped) blank();  // the question stays unanswered on its line
        say(failure->split ? "config.js er ny, men bildeliste.txt er den gamle: de hører ikke "
                             "sammen."
                           : "Ingenting er lagret: config.js og bildeliste.txt er som før.");
        return false;
    }
}

// The quiz could not be finished: why, and where its answers are.
RunEnd failed(std::string_view error, ShowError showError, AnswerLog& log) {
    showError(error);
    stopLog(log);
    logAbandoned(log);
    return {1};
}

// Reads the answers from the file named on the command line, if there is one, and keeps every
// answer for a person at a console; names an unfinished log that such a person may go on with.
void prepareReading(LineReader& in, const RunStart& start) {
    in.fromFile = start.answerFile;
    in.fileBytes = start.answerBytes;
    in.thenConsole = start.answerFile && start.atConsole;
    in.echo = start.answerFile && outputOnConsole();
    if (!start.answerFile && start.atConsole && outputOnConsole()) announceUnfinished();
    // An unfinished log that a run cut off in the middle of a write goes on at the console
    // without the part of a line that it ends in; any other answer file is read as always.
    if (in.thenConsole && isUnfinishedLogName(start.answerFileName, logfiles::namesIgnoreCase) &&
        endsInsideLine(start.answerBytes)) {
        in.dropCutLine = true;
        put("Den siste linjen i ");
        put(start.answerFileName);
        say(" var ikke hel og er ikke brukt.");
    }
}

// From the author's "j" on, for a person at a console.
void beginLog(LineReader& in, AnswerLog& log, const RunStart& start, std::string_view yes) {
    if (!start.atConsole) return;
    startLog(log, start.time, yes);
    in.log = &log;
    if (start.answerFile) resumeFrom(log, start.answerFileName);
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

bool readQuizFrom(LineReader& in) {
    std::string_view answer;
    return askToBegin(in, answer) && !askTitleAndQuestions(in);
}

RunEnd runInterview(ShowError showError, const RunStart& start) {
    LineReader in;
    AnswerLog log;
    prepareReading(in, start);

    std::string_view answer;
    if (!askToBegin(in, answer)) return {0, true};
    beginLog(in, log, start, answer);

    try {
        if (std::optional<std::string_view> stopped = askTitleAndQuestions(in)) {
            return failed(*stopped, showError, log);
        }
    } catch (const std::bad_alloc&) {
        // The system has no memory left for the quiz: it cannot be held, so it cannot be saved
        // either.
        blank();
        return failed("Quizen er for stor for minnet. Ingenting er lagret.", showError, log);
    }

    // The quiz is complete: what the author answers from here on (a second try of the save, the
    // Enter at the end) is typed, and is not part of it.
    stopLog(log);
    leaveAnswerFile(in);
    if (!save(in, showError)) {
        logAbandoned(log);
        return {1};
    }
    if (start.atConsole) {
        // The clean answers of what was saved, not the lines as typed: svar.txt is the quiz's
        // own copy, to keep, to edit or to give back to the program.
        logSaved(log, quizAnswers(quizTitle, qStore),
                 inputAndOutputOnConsole() ? sayWaiting : nullptr);
    }
    say("Spørsmålene er lagret. Ha det bra.");
    say("Trykk ENTER for å avslutte");
    readLine(in, answer);  // the author presses Enter; whatever comes, or nothing, ends the run
    return {};
}
