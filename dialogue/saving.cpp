#include "dialogue/saving.h"

#include <optional>

#include "console/output.h"
#include "console/streams.h"
#include "dialogue/answers.h"
#include "dialogue/before_class.h"
#include "dialogue/quiz_answers.h"
#include "model/quiz.h"
#include "output/files.h"
#include "output/save.h"

namespace {

// A person at the console sees why nothing happens while the save waits for another program.
void sayWaiting(std::string_view file) {
    put(file);
    say(" er i bruk av et annet program. Lagringen venter.");
    flushOutput();
}

// The quiz files and, for a person at a console, svar.txt, in one turn of the folder's saves.
std::optional<files::Failure> saveInTurn(const files::Watch& watch, AnswerLog* answersTo) {
    std::optional<files::Failure> failure = beginSaveTurn(watch.notice);
    if (failure) return failure;
    files::FollowingRename logRename;
    if (answersTo != nullptr) logRename = logRenameOnSave(*answersTo);
    failure = saveToFile(watch, logRename.from.empty() ? nullptr : &logRename);
    // svar.txt gets the answers of the saved quiz, not the lines as typed, so that it is the
    // quiz's own clean copy, to keep, to edit or to give back to the program.
    if (!failure && answersTo != nullptr) {
        endLogSaved(*answersTo, logRename, quizAnswers(quizTitle, qStore), watch);
    }
    endSaveTurn();
    return failure;
}

}  // namespace

SaveEnd saveQuiz(LineReader& in, ShowError showError, AnswerLog* answersTo) {
    bool person = in.console.person();
    files::Watch watch{person ? sayWaiting : nullptr, in.console.input};
    for (;;) {
        std::optional<files::Failure> failure = saveInTurn(watch, answersTo);
        if (!failure) return SaveEnd::saved;
        showError(saveFailureText(*failure));
        if (!person || failure->code == files::stopped) return SaveEnd::failed;
        // What was typed while the save worked or waited (an Enter pressed because nothing
        // seemed to happen) answers nothing: it is dropped before the question is shown.
        dropTypedAhead(in);
        YesNo again = askYesNo(in, "Prøv igjen? (j/n): ");
        if (again == YesNo::yes) continue;
        if (again == YesNo::ended) blank();  // the question stays unanswered on its line
        say(failure->split ? "config.js er ny, men bildeliste.txt er den gamle: de hører ikke "
                             "sammen."
                           : "Ingenting er lagret: config.js og bildeliste.txt er som før.");
        return again == YesNo::no ? SaveEnd::declined : SaveEnd::failed;
    }
}

void sayFarewell(LineReader& in) {
    if (in.console.person()) offerPage(in);
    // Where the files went: a file given from another folder is saved in its folder.
    if (in.console.person()) {
        put("Filene er lagret i mappen ");
        put(files::currentFolder());
        say(".");
    }
    say("Spørsmålene er lagret. Ha det bra.");
    waitForEnter(&in);
}

std::string saveFailureText(const files::Failure& failure) {
    if (failure.code == files::stopped) {
        return "Lagringen ble avbrutt. Ingenting er lagret: config.js og bildeliste.txt er som "
               "før.";
    }
    std::string text = files::failureText(failure.operation, failure.file, failure.code);
    // The one outcome in which the pair does not belong together: the teacher must know.
    if (failure.split) text.append(" (config.js er ny, men bildeliste.txt er den gamle)");
    return text;
}

void waitForEnter(LineReader* in, std::string_view before) {
    std::string prompt(before);
    prompt.append(pressEnter);
    if (in == nullptr) {
        waitInOwnWindow(prompt);
        return;
    }
    put(prompt);
    std::string_view answer;
    readLine(*in, answer);
}
