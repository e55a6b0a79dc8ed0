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

// An unfinished log as the offer shows it: the answer file that it is if the author goes on with
// it, and its quiz.
struct Unfinished {
    AnswerSource source;
    std::string title;
    size_t questions = 0;  // finished ones
};

// "15.12.2026 kl. 14.32", from the name "svar-uferdig-2026-12-15-1432(-N).txt".
std::string startedAt(std::string_view name) {
    // The name must hold the whole 15-character stamp, "2026-12-15-1432"; a suffix such as "-2"
    // falls outside it. Day, month, hour and minute are then cut out by fixed position, so a
    // change to the log's name format must be made here too.
    std::string_view stamp = name.substr(std::string_view("svar-uferdig-").size(), 15);
    std::string text;
    text.append(stamp.substr(8, 2)).append(".").append(stamp.substr(5, 2)).append(".");
    text.append(stamp.substr(0, 4)).append(" kl. ").append(stamp.substr(11, 2)).append(".");
    return text.append(stamp.substr(13, 2));
}

// Reads the log unseen, as a resumed run would, for its title and how many questions it holds.
// Returns false for a log that holds nothing beyond the consent and the title: no quiz to go on
// with.
bool look(Unfinished& unfinished, std::string name) {
    std::string bytes;
    if (files::readWhole(name, bytes) != 0) return false;
    AnswerSource& source = unfinished.source;
    source = answerFileNamed(std::move(name));
    takeAnswerBytes(source, std::move(bytes));
    LineReader in;
    in.fromAnswerFile = true;
    in.answerBytes = source.answerBytes;
    in.dropCutLine = source.cutLastLine;
    Quiz quiz;
    replayUnseen(in, quiz);
    unfinished.title = quiz.quizTitle;
    unfinished.questions = quiz.qStore.size();
    resetQuiz(quiz);
    return beyondConsentAndTitle(in.answerFileLine);
}

const std::string& nameOf(const Unfinished& unfinished) {
    return unfinished.source.answerFile;
}

std::string described(const Unfinished& unfinished) {
    return namedQuiz(unfinished.title, unfinished.questions, CountShown::afterComma) +
           ", startet " + startedAt(nameOf(unfinished));
}

// The unfinished logs that the offer shows, newest first.
std::vector<Unfinished> unfinishedLogs() {
    std::vector<Unfinished> found;
    for (std::string& name :
         unfinishedNewestFirst(files::findFiles("svar-uferdig-", ".txt"), files::namesIgnoreCase)) {
        Unfinished unfinished;
        if (look(unfinished, std::move(name))) found.push_back(std::move(unfinished));
    }
    return found;
}

// config.js as the offers read it: once for both of them, unless another program held it then.
struct FolderConfig {
    bool read = false;  // read without waiting for another program
    std::string bytes;  // then: as they stand on the disk
};

// Whether the config.js in the folder reads back, and so is offered after the unfinished logs;
// `config` keeps what was read, for that offer.
bool configReadsBack(FolderConfig& config) {
    if (!files::isFile("config.js") || files::readWhole("config.js", config.bytes) != 0) {
        return false;
    }
    config.read = true;
    Quiz quiz;
    bool readsBack = readQuiz(textOfFile(config.bytes), quiz).error.empty();
    resetQuiz(quiz);
    return readsBack;
}

// The author's answer at the offer of the unfinished logs.
struct Choice {
    enum Kind { goOn, next, remove, ended } kind = ended;
    size_t chosen = 0;  // goOn and remove: which, from 1
};

Choice askAboutOne(LineReader& in, const Unfinished& unfinished, std::string_view afterNo) {
    std::string question = "Svarene fra en quiz som ikke ble ferdig (";
    question.append(described(unfinished)).append(") ligger i ").append(nameOf(unfinished));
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
bool dropOffered(LineReader& in, const Unfinished& unfinished) {
    std::string question = "Slette svarene til «";
    question.append(shortened(unfinished.title, 40)).append("» i ").append(nameOf(unfinished));
    question.append("? (j/n): ");
    markStepShown();
    YesNo sure = askYesNo(in, question);
    if (sure == YesNo::ended) return false;
    if (sure == YesNo::no) return true;
    // A run started since the offer may have taken the log up: it is that run's now.
    const std::string& name = nameOf(unfinished);
    if (!files::inUse(name)) files::removeFile(name);
    put(name);
    say(files::isFile(name) ? " kunne ikke slettes." : " er slettet.");
    blank();
    return true;
}

Offered offerUnfinished(LineReader& in, RunStart& start, FolderConfig& config) {
    std::vector<Unfinished> found = unfinishedLogs();
    if (found.empty()) return Offered::nothing;
    std::string_view afterNo =
        configReadsBack(config) ? "n går videre til quizen i config.js" : "n gir en ny quiz";
    for (;;) {
        Choice choice;
        if (found.size() == 1) {
            choice = askAboutOne(in, found[0], afterNo);
        } else {
            say("Svarene fra quizer som ikke ble ferdige, ligger i disse filene (den nyeste "
                "først):");
            for (size_t i = 0; i < found.size(); ++i) {
                put("  ");
                putNumber(static_cast<int64_t>(i + 1));
                put(". ");
                put(described(found[i]));
                put(" (");
                put(nameOf(found[i]));
                say(")");
            }
            choice = askWhich(in, found.size(), afterNo);
        }
        switch (choice.kind) {
            case Choice::ended:
                return Offered::ended;
            case Choice::next:
                return Offered::nothing;
            case Choice::goOn: {
                start.source = std::move(found[choice.chosen - 1].source);
                if (config.read) start.source.configRead = std::move(config.bytes);
                return Offered::taken;
            }
            case Choice::remove:
                if (!dropOffered(in, found[choice.chosen - 1])) return Offered::ended;
                // What is left is offered again.
                found = unfinishedLogs();
                if (found.empty()) return Offered::nothing;
                break;
        }
    }
}

Offered offerConfig(LineReader& in, RunStart& start, FolderConfig& config, Quiz& quiz) {
    if (!files::isFile("config.js")) return Offered::nothing;
    std::string bytes;
    if (config.read) {
        bytes = std::move(config.bytes);
    } else if (files::Code code = readConfigNow(bytes)) {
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
    QuizRead read = readQuiz(text, quiz);
    if (!read.error.empty()) {
        putCleaned(unreadQuizMessage("config.js", read));  // it may quote bytes of the file
        resetQuiz(quiz);
        return Offered::nothing;
    }
    std::string question = "I denne mappen ligger quizen ";
    question.append(namedQuiz(quiz.quizTitle, quiz.qStore.size(), CountShown::inBrackets))
        .append(". Vil du endre den? (j/n; n gir en ny quiz): ");
    std::string compared = comparedAnswers(quiz);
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
        if (instead != YesNo::no) resetQuiz(quiz);
        if (instead == YesNo::ended) return Offered::ended;
        if (instead == YesNo::yes) {
            readAtConsole(savedLogName, other->bytes);
            start.source = answerFileNamed(std::string(savedLogName));
            takeAnswerBytes(start.source, std::move(other->bytes));
            start.source.configRead = std::move(onDisk);
            return Offered::taken;
        }
    }
    markStepShown();
    YesNo yes = askYesNo(in, question);
    if (yes != YesNo::yes) {
        resetQuiz(quiz);
        return yes == YesNo::ended ? Offered::ended : Offered::nothing;
    }
    start.source = answerFileNamed("config.js");
    takeQuizFile(start.source, quiz, true);
    start.source.configRead = std::move(onDisk);
    return Offered::taken;
}

}  // namespace

Offered offerToGoOn(LineReader& in, RunStart& start, Quiz& quiz) {
    // A paste too long to be read (or a file dropped on the window by mistake) is no answer to
    // an offer: it is told, as at the menu, and the question waits again. The interview after
    // the offers keeps its own rule for such a line.
    trackPlaceShown();
    in.atLongLine = tellLongLine;
    FolderConfig config;
    Offered offered = offerUnfinished(in, start, config);
    if (offered == Offered::nothing) offered = offerConfig(in, start, config, quiz);
    in.atLongLine = nullptr;
    return offered;
}
