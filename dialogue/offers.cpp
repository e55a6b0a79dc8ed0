#include "dialogue/offers.h"

#include <string>
#include <vector>

#include "console/answer_log.h"
#include "console/output.h"
#include "dialogue/answers.h"
#include "dialogue/config_now.h"
#include "dialogue/not_a_quiz.h"
#include "dialogue/overview.h"
#include "dialogue/questions.h"
#include "dialogue/svar_beside.h"
#include "files/files.h"
#include "model/quiz.h"
#include "quiz_file/quiz_answers.h"
#include "quiz_file/read_quiz.h"

namespace {

// An unfinished log as the offer shows it.
struct Unfinished {
    std::string name;
    std::string bytes;
    std::string title;
    size_t questions = 0;  // finished ones
};

// "15.12.2026 kl. 14.32", from the name "svar-uferdig-2026-12-15-1432(-N).txt".
std::string startedAt(std::string_view name) {
    std::string_view stamp = name.substr(std::string_view("svar-uferdig-").size(), 15);
    std::string text;
    text.append(stamp.substr(8, 2)).append(".").append(stamp.substr(5, 2)).append(".");
    text.append(stamp.substr(0, 4)).append(" kl. ").append(stamp.substr(11, 2)).append(".");
    return text.append(stamp.substr(13, 2));
}

// Reads the log unseen, as a resumed run would, for its title and how many questions it holds.
// Returns false for a log that holds nothing beyond the consent and the title: no quiz to go on
// with.
bool look(Unfinished& log) {
    if (files::readWhole(log.name, log.bytes) != 0) return false;
    LineReader in;
    in.fromFile = true;
    in.fileBytes = log.bytes;
    in.dropCutLine = endsInsideLine(log.bytes);
    replayUnseen(in);
    log.title = quizTitle;
    log.questions = qStore.size();
    resetQuiz();
    return beyondConsentAndTitle(in.fileLine);
}

std::string described(const Unfinished& log) {
    return namedQuiz(log.title, log.questions, CountShown::afterComma) + ", startet " +
           startedAt(log.name);
}

void take(RunStart& start, std::string name, std::string bytes) {
    start.answerFile = std::move(name);
    start.answerBytes = std::move(bytes);
}

// The unfinished logs that the offer shows, newest first.
std::vector<Unfinished> unfinishedLogs() {
    std::vector<Unfinished> logs;
    for (std::string& name :
         unfinishedNewestFirst(files::findFiles("svar-uferdig-", ".txt"), files::namesIgnoreCase)) {
        Unfinished log;
        log.name = std::move(name);
        if (look(log)) logs.push_back(std::move(log));
    }
    return logs;
}

// Whether the config.js in the folder reads back, and so is offered after the unfinished logs.
bool configReadsBack() {
    std::string bytes;
    if (!files::isFile("config.js") || files::readWhole("config.js", bytes) != 0) return false;
    bool readsBack = readQuiz(textOfFile(bytes)).error.empty();
    resetQuiz();
    return readsBack;
}

// The author's answer at the offer of the unfinished logs.
struct Choice {
    enum Kind { goOn, next, remove, ended } kind = ended;
    size_t log = 0;  // goOn and remove: which, from 1
};

Choice askAboutOne(LineReader& in, const Unfinished& log, std::string_view afterNo) {
    std::string question = "Svarene fra en quiz som ikke ble ferdig (";
    question.append(described(log)).append(") ligger i ").append(log.name);
    question.append(". Fortsette der du slapp? (j/n/slett; ").append(afterNo).append("): ");
    for (;;) {
        markStepShown();  // the prompt that a line too long is told under
        put(question);
        std::string_view answer;
        if (!readLine(in, answer)) return {};
        if (matches(answer, 'j')) return {Choice::goOn, 1};
        if (matches(answer, 'n')) return {Choice::next};
        if (answer == "slett" || readMenuCommand(answer, 1).kind == MenuCommand::remove) {
            return {Choice::remove, 1};
        }
        blank();
        say("Vennligst svar med j, n eller slett");
        blank();
    }
}

// Asks for one of the numbers of `count` logs, "slett" and a number, or n.
Choice askWhich(LineReader& in, size_t count, std::string_view afterNo) {
    std::string question = "Skriv nummeret på den du vil fortsette med, eller slett og nummeret ";
    question.append("for å slette den (").append(afterNo).append("): ");
    for (;;) {
        markStepShown();  // the prompt that a line too long is told under
        put(question);
        std::string_view answer;
        if (!readLine(in, answer)) return {};
        if (matches(answer, 'n')) return {Choice::next};
        if (isNumber(answer) && answer[0] != '-' && answer[0] != '+') {
            int64_t chosen = parseNumber(answer);
            if (chosen >= 1 && static_cast<size_t>(chosen) <= count)
                return {Choice::goOn, static_cast<size_t>(chosen)};
        }
        MenuCommand removal = readMenuCommand(answer, count);
        if (removal.kind == MenuCommand::remove) return {Choice::remove, removal.first};
        blank();
        put("Vennligst svar med et nummer fra 1 til ");
        putNumber(static_cast<int64_t>(count));
        say(", slett og et nummer, eller n");
        blank();
    }
}

// Throws the log away once the author confirms it. Returns false when the input ended.
bool dropOffered(LineReader& in, const Unfinished& log) {
    std::string question = "Slette svarene til «";
    question.append(shortened(log.title, 40)).append("» i ").append(log.name).append("? (j/n): ");
    markStepShown();
    YesNo sure = askYesNo(in, question);
    if (sure == YesNo::ended) return false;
    if (sure == YesNo::no) return true;
    // A run started since the offer may have taken the log up: it is that run's now.
    if (!files::inUse(log.name)) files::removeFile(log.name);
    put(log.name);
    say(files::isFile(log.name) ? " kunne ikke slettes." : " er slettet.");
    blank();
    return true;
}

Offered offerUnfinished(LineReader& in, RunStart& start) {
    std::vector<Unfinished> logs = unfinishedLogs();
    if (logs.empty()) return Offered::nothing;
    std::string_view afterNo =
        configReadsBack() ? "n går videre til quizen i config.js" : "n gir en ny quiz";
    for (;;) {
        Choice choice;
        if (logs.size() == 1) {
            choice = askAboutOne(in, logs[0], afterNo);
        } else {
            say("Svarene fra quizer som ikke ble ferdige, ligger i disse filene (den nyeste "
                "først):");
            for (size_t i = 0; i < logs.size(); ++i) {
                put("  ");
                putNumber(static_cast<int64_t>(i + 1));
                put(". ");
                put(described(logs[i]));
                put(" (");
                put(logs[i].name);
                say(")");
            }
            choice = askWhich(in, logs.size(), afterNo);
        }
        switch (choice.kind) {
            case Choice::ended:
                return Offered::ended;
            case Choice::next:
                return Offered::nothing;
            case Choice::goOn: {
                Unfinished& log = logs[choice.log - 1];
                take(start, std::move(log.name), std::move(log.bytes));
                return Offered::taken;
            }
            case Choice::remove:
                if (!dropOffered(in, logs[choice.log - 1])) return Offered::ended;
                // What is left is offered again.
                logs = unfinishedLogs();
                if (logs.empty()) return Offered::nothing;
                break;
        }
    }
}

Offered offerConfig(LineReader& in, RunStart& start) {
    if (!files::isFile("config.js")) return Offered::nothing;
    std::string bytes;
    if (files::Code code = readConfigNow(bytes)) {
        put("config.js i denne mappen ");
        put(whyUnread(code));
        say(", og kan ikke åpnes for endring.");
        return Offered::nothing;
    }
    // What the quiz is read from, as it stands on the disk: another run may save a quiz there
    // while the question waits, and the save must see that.
    std::string onDisk = bytes;
    readAtConsole("config.js", bytes);
    std::string text = textOfFile(bytes);
    QuizRead quiz = readQuiz(text);
    if (!quiz.error.empty()) {
        putCleaned(unreadQuizMessage("config.js", quiz));  // it may quote bytes of the file
        resetQuiz();
        return Offered::nothing;
    }
    std::string question = "I denne mappen ligger quizen ";
    question.append(namedQuiz(quiz.title, quiz.questions.size(), CountShown::inBrackets))
        .append(". Vil du endre den? (j/n; n gir en ny quiz): ");
    std::string answers = quizAnswers(quiz.title, quiz.questions);
    std::string compared = comparedAnswers(quiz.title, quiz.questions);
    resetQuiz();
    // A svar.txt of another quiz (corrected by hand since the quiz was saved) is named first, and
    // may be opened instead: a save of the quiz in config.js would otherwise replace it.
    if (std::optional<OtherQuiz> other = otherQuizInSvar(compared)) {
        put("svar.txt i denne mappen holder en annen quiz enn config.js: ");
        putCleaned(namedQuiz(*other));  // a title from a file
        say(".");
        markStepShown();
        YesNo instead = askYesNo(in,
                                 "Vil du endre quizen i svar.txt i stedet? (j/n; n går videre "
                                 "til quizen i config.js): ");
        if (instead == YesNo::ended) return Offered::ended;
        if (instead == YesNo::yes) {
            readAtConsole(savedLogName, other->bytes);
            take(start, std::string(savedLogName), std::move(other->bytes));
            return Offered::taken;
        }
    }
    markStepShown();
    YesNo yes = askYesNo(in, question);
    if (yes == YesNo::ended) return Offered::ended;
    if (yes == YesNo::no) return Offered::nothing;
    take(start, "config.js", std::move(answers));
    start.configRead = std::move(onDisk);
    return Offered::taken;
}

}  // namespace

Offered offerToGoOn(LineReader& in, RunStart& start) {
    // A paste too long to be read (or a file dropped on the window by mistake) is no answer to
    // an offer: it is told, as at the menu, and the question waits again. The interview after
    // the offers keeps its own rule for such a line.
    trackPlaceShown();
    in.atLongLine = tellLongLine;
    Offered offered = offerUnfinished(in, start);
    if (offered == Offered::nothing) offered = offerConfig(in, start);
    in.atLongLine = nullptr;
    return offered;
}
