#include "dialogue/interview.h"

#include <new>
#include <optional>

#include "console/answer_log.h"
#include "console/lines.h"
#include "console/output.h"
#include "console/streams.h"
#include "dialogue/before_class.h"
#include "dialogue/editor.h"
#include "dialogue/offers.h"
#include "dialogue/questions.h"
#include "dialogue/saving.h"

namespace {

// At a person's console, before the banner: the offers of a plain start, and a file that makes a
// whole quiz opened in the editor. Returns how the run ended there, or nothing where the dialogue
// follows.
std::optional<RunEnd> offerAndOpen(LineReader& in, RunStart& start, ShowError showError,
                                   Quiz& quiz) {
    if (!start.console.person()) return std::nullopt;
    if (!start.hasAnswerFile()) {
        Offered offered = offerToGoOn(in, start, quiz);
        if (offered == Offered::ended) return RunEnd{0, true};
        // What was typed after the answer that took a file answers nothing in it.
        if (offered == Offered::taken) dropTypedAhead(in);
    }
    if (!start.hasAnswerFile()) return std::nullopt;
    return openWholeQuiz(in, start, showError, quiz);
}

// The part of a line that an unfinished log was cut off in is not an answer: the author at the
// console is told that it is left out.
void tellCutLineLeftOut(const RunStart& start) {
    if (!start.hasAnswerFile() || !start.console.input || !start.source.cutLastLine) return;
    put("Den siste linjen i ");
    put(start.source.answerFile);
    say(" var ikke hel og er ikke brukt.");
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
        // The file is read from its start, whatever an offer before it read from the console.
        restartReading(in);
        in.fromAnswerFile = true;
        in.answerBytes = start.source.answerBytes;
        in.answerFile = start.source.answerFile;
    }
    if (in.fromAnswerFile && start.console.person()) {
        in.notes = &notes;
        in.atConsole = showNotesAtConsole;
        trackPlaceShown();
    }
    in.dropCutLine = in.fromAnswerFile && start.console.input && start.source.cutLastLine;
}

// From the author's "j" on, a person's answers are logged as they are read.
void startLogAtConsent(LineReader& in, AnswerLog& log, const RunStart& start,
                       std::string_view consent) {
    if (!start.console.input) return;
    startLog(log, start.began, consent);
    in.log = &log;
    if (start.source.unfinishedLog) resumeFrom(log, start.source.answerFile);
    log.fromSvar = start.source.savedLog;
}

// The quiz could not be finished: why, and where its answers are.
RunEnd notFinished(std::string_view error, ShowError showError, AnswerLog& log) {
    showError(error);
    completeLog(log);
    endLogUnfinished(log);
    return {1};
}

// The title and the questions, into the quiz's memory. Returns how the run ended where the quiz
// could not be finished, or nothing where it is complete.
std::optional<RunEnd> askWholeQuiz(LineReader& in, AnswerLog& log, ShowError showError,
                                   Quiz& quiz) {
    try {
        if (!askTitleAndQuestions(in, quiz)) return notFinished(whyEnded(in), showError, log);
    } catch (const std::bad_alloc&) {
        // The system has no memory left for the quiz: it cannot be held, so it cannot be saved
        // either.
        blank();
        return notFinished("Quizen er for stor for minnet. Ingenting er lagret.", showError, log);
    }
    return std::nullopt;
}

// The quiz is complete: what the author answers from here on (a second try of the save, the
// Enter at the end) is typed, and is not part of it.
RunEnd saveAndSayFarewell(LineReader& in, AnswerLog& log, const RunStart& start,
                          ShowError showError, const Quiz& quiz) {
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

}  // namespace

RunEnd runInterview(ShowError showError, RunStart start, Quiz& quiz) {
    LineReader in;
    in.console = start.console;
    cleaningTexts = start.console.output && (start.console.input || start.hasAnswerFile());
    if (std::optional<RunEnd> end = offerAndOpen(in, start, showError, quiz)) return *end;
    tellCutLineLeftOut(start);

    AnswerLog log;
    std::vector<std::string> notes;
    prepareReading(in, start, notes);
    std::string_view consent;
    if (!askToBegin(in, consent)) return {0, true};
    startLogAtConsent(in, log, start, consent);
    if (std::optional<RunEnd> end = askWholeQuiz(in, log, showError, quiz)) return *end;
    return saveAndSayFarewell(in, log, start, showError, quiz);
}
