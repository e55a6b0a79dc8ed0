#include "dialogue/editor.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/output.h"
#include "console/streams.h"
#include "dialogue/answers.h"
#include "dialogue/before_class.h"
#include "dialogue/entry.h"
#include "dialogue/overview.h"
#include "dialogue/parts.h"
#include "dialogue/prompts.h"
#include "dialogue/questions.h"
#include "dialogue/saving.h"
#include "files/files.h"
#include "quiz_file/quiz_answers.h"
#include "quiz_file/render.h"
#include "text/decimal.h"

namespace {

// config.js as `quiz` makes it.
std::string renderedConfig(const Quiz& quiz) {
    std::string config;
    renderStart(config, QuizFile::config, quiz.quizTitle);
    for (const quizSpm& q : quiz.qStore)
        renderLine(config, QuizFile::config, q);
    return config;
}

// The lines of a file that come after the quiz's last "n", which no question reads.
size_t linesLeft(const LineReader& in) {
    std::string_view pending(in.buffer.get() + in.begin, in.end - in.begin);
    size_t count = 0;
    for (std::string_view rest : {pending, in.answerBytes}) {
        count += static_cast<size_t>(std::count(rest.begin(), rest.end(), '\n'));
    }
    std::string_view last = in.answerBytes.empty() ? pending : in.answerBytes;
    if (!last.empty() && last.back() != '\n') ++count;
    return count;
}

enum class Asked { done, cancelled, ended };

// The question being typed when the input ended, once its kind was given: its number, and
// whether its lines are in the log.
struct HalfTyped {
    size_t number = 0;  // 0: none
    bool logged = false;
};

// A question typed anew with the dialogue's own steps, from its kind on. Here only s, m and t
// make a question; an empty kind answer goes back to the menu with nothing changed. A question
// added at the quiz's end is logged line by line from its kind on, after the answers of the quiz
// before it, so that a closed window or a kill loses none of it: given back, the log goes on in
// that question. The dialogue adds questions only at the end, so one typed in another place is
// in the log once it is finished. `half` tells what the input's end left.
Asked askNewQuestion(LineReader& in, AnswerLog& log, const EditedQuiz& edit, size_t number,
                     quizSpm& q, HalfTyped& half) {
    blank();
    showQuestionHeading(number);
    std::string_view answer;
    for (;;) {
        put(kindPrompt);
        if (!readLine(in, answer)) return Asked::ended;
        if (answer.empty()) return Asked::cancelled;
        if (kindOf(answer) != Kind::unknown) break;
        blank();
        say("Vennligst svar med s, m eller t (eller bare Enter for å gå tilbake til menyen)");
        blank();
    }
    q = quizSpm{};
    q.qType = keepText(answer);
    half.number = number;
    if (number == edit.quiz.qStore.size() + 1) {
        std::string answers = answersGoingOn(edit.quiz.quizTitle, edit.quiz.qStore);
        appendAnswerLine(answers, q.qType);
        if (rewriteLogGoingOn(log, answers)) in.log = &log;
    }
    bool finished = askQuestion(in, q);
    // A write that failed on the way has given the log up (logAnswer).
    half.logged = in.log != nullptr && log.logging;
    in.log = nullptr;
    if (!finished) return Asked::ended;
    completeLog(log);  // the whole quiz follows it at once (logChange)
    return Asked::done;
}

// From the first finished change on, the log holds the answers of the quiz as it stands.
void logChange(AnswerLog& log, EditedQuiz& edit) {
    edit.changed = true;
    ++edit.changes;
    rewriteLog(log, quizAnswers(edit.quiz.quizTitle, edit.quiz.qStore));
}

std::string answersOf(const quizSpm& q) {
    std::string answers;
    appendQuestionAnswers(answers, q);
    return answers;
}

// Which part of a question with `count` parts to change: its number, or 0 for Enter, which ends
// the change. Anything else is asked again.
bool askPartNumber(LineReader& in, size_t count, size_t& chosen) {
    for (;;) {
        put("Hvilken del vil du endre? (1-");
        putNumber(static_cast<int64_t>(count));
        put(", Enter når du er ferdig): ");
        std::string_view answer;
        if (!readLine(in, answer)) return false;
        chosen = 0;
        bool digits = !answer.empty() && answer.size() < 4;
        for (char c : answer) {
            digits = digits && c >= '0' && c <= '9';
            if (digits) chosen = chosen * 10 + static_cast<size_t>(c - '0');
        }
        if (answer.empty() || (digits && chosen >= 1 && chosen <= count)) return true;
        blank();
        put("Vennligst svar med et tall fra 1 til ");
        putNumber(static_cast<int64_t>(count));
        say(", eller bare Enter når du er ferdig");
        blank();
    }
}

// Question `at` shown with its parts numbered, and changed one part at a time until Enter: after
// each part that changed it, the log holds the quiz as it then stands. Its kind asks the whole
// question anew, as does a question of an unknown kind, which has no other part. `half` tells
// what the input's end left: a part, or the question typed anew, is in no log until finished.
Asked changeQuestion(LineReader& in, AnswerLog& log, EditedQuiz& edit, size_t at, HalfTyped& half) {
    for (;;) {
        quizSpm& q = edit.quiz.qStore[at - 1];
        std::vector<Part> parts = partsOf(q);
        size_t chosen = 1;
        if (parts.size() > 1) {
            put(partsText(q, at, consoleWidth()));
            say("Enter beholder det som står etter «nå:»; - tømmer (\\- gir teksten -).");
            blank();
            if (!askPartNumber(in, parts.size(), chosen)) return Asked::ended;
            if (chosen == 0) return Asked::done;
        }
        quizSpm changed = q;
        if (parts[chosen - 1] == Part::kind) {
            Asked asked = askNewQuestion(in, log, edit, at, changed, half);
            if (asked == Asked::ended) return Asked::ended;
            if (asked == Asked::cancelled && parts.size() == 1) return Asked::cancelled;
        } else if (!askPart(in, changed, parts[chosen - 1])) {
            half.number = at;
            return Asked::ended;
        }
        if (answersOf(changed) != answersOf(q)) {
            q = changed;
            logChange(log, edit);
        }
        if (parts.size() == 1 && kindOf(q.qType) == Kind::unknown) return Asked::cancelled;
        blank();
    }
}

// The end of the input at the menu or in a question (Ctrl+D, Ctrl+Z Enter, Ctrl+C at a Windows
// console): nothing is saved.
RunEnd inputEndedAtMenu(AnswerLog& log, const EditedQuiz& edit, ShowError showError,
                        HalfTyped half) {
    blank();
    if (!edit.changed && half.number == 0) {
        say("Ingenting er lagret.");
        return {0};
    }
    // Changes that were not saved, and a question cut off, end the run as a dialogue cut off
    // does: with the error line, and where what was typed is, or that it is nowhere.
    if (half.number == 0) {
        showError("Inndata tok slutt før endringene var lagret. Ingenting er lagret.");
        endLogUnfinished(log);
        return {1};
    }
    std::string number = decimalText(half.number);
    showError("Inndata tok slutt før spørsmål " + number + " var ferdig. Ingenting er lagret.");
    if (half.logged) {
        say("Spørsmål " + number + " er ikke ferdig, men det du skrev av det, er tatt vare på.");
    } else {
        put("Det du skrev av spørsmål " + number + ", er ikke tatt vare på");
        say(edit.changed ? ", men endringene før det er det." : ".");
    }
    if (half.logged || edit.changed) {
        endLogUnfinished(log);
    } else {
        say("Quizen er som før i " + edit.openedFrom + ".");
    }
    return {1};
}

// The lines of the menu before its prompt. The overview stands when the menu opens, after each
// change and when the author asks for it (Enter alone); after any other command, what it showed
// stays on the screen, with the commands under it. `renumbered`: what the change did to the
// numbers, which the overview marks.
void showMenu(const EditedQuiz& edit, bool overview, const Renumbered& renumbered) {
    blank();
    if (overview) {
        put(overviewText(edit.quiz.quizTitle, edit.quiz.qStore, consoleWidth(), renumbered,
                         snagsHere(edit.quiz.qStore)));
        blank();
    }
    put("Kommandoer: ");
    say(menuCommands);
    if (!overview) say("Bare Enter viser oversikten igjen.");
    put("Hva vil du gjøre?: ");
}

// After a save, the lines after the quiz's last "n" in the file that it came from: gone from
// the answers saved, as the notes at the opening said.
void tellLinesLeftOut(const EditedQuiz& edit) {
    if (edit.linesAfterQuiz == 0) return;
    putNumber(static_cast<int64_t>(edit.linesAfterQuiz));
    put(edit.linesAfterQuiz == 1 ? " linje" : " linjer");
    put(" etter quizens siste n i ");
    put(edit.openedFrom);
    say(" er ikke med i svarene som ble lagret.");
}

// What the menu does after a command: shows itself again, ends the run as the end of the input
// does (in one place, inputEndedAtMenu), or ends it as the command says.
struct AfterCommand {
    enum Then { menu, inputEnded, runEnded } then = menu;
    Renumbered renumbered{};  // menu: what the command did to the numbers
    HalfTyped half{};         // inputEnded: the question being typed, if any
    RunEnd end{};             // runEnded
};

AfterCommand backToMenu(Renumbered renumbered = {}) {
    return {AfterCommand::menu, std::move(renumbered)};
}

AfterCommand inputEnded(HalfTyped half = {}) {
    return {AfterCommand::inputEnded, {}, half};
}

AfterCommand runEnded(RunEnd end) {
    return {AfterCommand::runEnded, {}, {}, end};
}

// vis N: the question with its parts, what a student would trip on in it, and how to see the
// answer lines that make it.
AfterCommand showQuestion(const EditedQuiz& edit, size_t at) {
    put(partsText(edit.quiz.qStore[at - 1], at, consoleWidth()));
    put(snagsOfQuestion(snagsHere(edit.quiz.qStore), at - 1));
    put("(Svarlinjene som lager spørsmålet: vis ");
    putNumber(static_cast<int64_t>(at));
    say(" svar)");
    return backToMenu();
}

// vis N svar.
AfterCommand showAnswerLines(const EditedQuiz& edit, size_t at) {
    put(answerLinesText(edit.quiz.qStore[at - 1], at));
    return backToMenu();
}

// endre N.
AfterCommand changeCommand(LineReader& in, AnswerLog& log, EditedQuiz& edit, size_t at) {
    HalfTyped half;
    if (changeQuestion(in, log, edit, at, half) == Asked::ended) return inputEnded(half);
    return backToMenu();
}

// ny, or ny N: a question typed anew, put in at the end or before question N.
AfterCommand addQuestion(LineReader& in, AnswerLog& log, EditedQuiz& edit, size_t first) {
    size_t at = first == 0 ? edit.quiz.qStore.size() + 1 : first;
    quizSpm q;
    HalfTyped half;
    Asked asked = askNewQuestion(in, log, edit, at, q, half);
    if (asked == Asked::ended) return inputEnded(half);
    if (asked == Asked::cancelled) return backToMenu();
    edit.quiz.qStore.insert(at - 1, q);
    logChange(log, edit);
    return backToMenu({Renumbered::added, at});
}

// slett N, once the author is sure; the last question stays.
AfterCommand removeQuestion(LineReader& in, AnswerLog& log, EditedQuiz& edit, size_t at) {
    if (edit.quiz.qStore.size() == 1) {
        say("En quiz har minst ett spørsmål: det siste kan ikke slettes.");
        return backToMenu();
    }
    std::string question = "Slette «";
    question.append(shortened(edit.quiz.qStore[at - 1].theQ, 40));
    YesNo sure = askYesNo(in, question.append("»? (j/n): "));
    if (sure == YesNo::ended) return inputEnded();
    if (sure == YesNo::no) return backToMenu();
    Renumbered renumbered{Renumbered::removed, at, 0, std::string(edit.quiz.qStore[at - 1].theQ)};
    edit.quiz.qStore.erase(at - 1);
    logChange(log, edit);
    return backToMenu(std::move(renumbered));
}

// flytt N M: question N to place M, the ones between moved up or down by one.
AfterCommand moveQuestion(AnswerLog& log, EditedQuiz& edit, size_t first, size_t second) {
    if (first == second) return backToMenu();
    edit.quiz.qStore.move(first - 1, second - 1);
    logChange(log, edit);
    return backToMenu({Renumbered::moved, second, first});
}

// tittel.
AfterCommand changeTitle(LineReader& in, AnswerLog& log, EditedQuiz& edit) {
    put("Hva skal quizen hete?: ");
    std::string_view title;
    if (!readLine(in, title)) return inputEnded();
    edit.quiz.quizTitle = keepText(title);
    logChange(log, edit);
    return backToMenu();
}

// lagre: the save ends the run, unless the author declines its second try.
AfterCommand saveCommand(LineReader& in, AnswerLog& log, EditedQuiz& edit, ShowError showError) {
    showSnagsBeforeSave(edit.quiz);
    SaveEnd saved = saveQuiz(in, edit.quiz, showError, &log, &edit.config);
    if (saved == SaveEnd::failed) {
        endLogUnfinished(log);
        return runEnded({1});
    }
    if (saved == SaveEnd::declined) return backToMenu();
    tellLinesLeftOut(edit);
    sayFarewell(in);
    return runEnded({0});
}

// avslutt of a quiz resumed from an unfinished log, which no other file holds: whether its
// answers stay for later is the one question, changes or not; either way the run ends. A log
// kept is offered at the next plain start.
AfterCommand leaveResumed(LineReader& in, AnswerLog& log, const EditedQuiz& edit) {
    YesNo keep = askYesNo(
        in, edit.changed ? "Endringene er ikke lagret. Ta vare på svarene til senere? (j/n): "
                         : "Ta vare på svarene til senere? (j/n): ");
    if (keep == YesNo::ended) return inputEnded();
    if (keep == YesNo::no) {
        dropAnswers(log);
    } else if (!log.name.empty()) {
        endLogUnfinished(log);
    } else {
        put("Svarene så langt ligger i ");
        put(log.resumed);
        say(".");
    }
    return runEnded({0});
}

// avslutt: changes not saved are given up once the author is sure.
AfterCommand quitCommand(LineReader& in, AnswerLog& log, const EditedQuiz& edit) {
    if (!edit.foundElsewhere && (!log.name.empty() || !log.resumed.empty())) {
        return leaveResumed(in, log, edit);
    }
    if (edit.changed) {
        YesNo sure = askYesNo(in, "Endringene er ikke lagret. Avslutte likevel? (j/n): ");
        if (sure == YesNo::ended) return inputEnded();
        if (sure == YesNo::no) return backToMenu();
    }
    // Changes to a quiz that another file holds are given up with their log; a quiz found
    // nowhere else stays in its log.
    if (edit.foundElsewhere) {
        dropLog(log);
    } else {
        endLogUnfinished(log);
    }
    return runEnded({0});
}

// A command that changes nothing and asks nothing: its text.
AfterCommand answerCommand(const MenuCommand& command, size_t count) {
    if (command.kind == MenuCommand::help) {
        put(menuHelp);
    } else if (command.kind == MenuCommand::noQuestion) {
        say(noQuestionText(command, count));
    } else {
        say("Det forstod jeg ikke. Skriv en av kommandoene under (N og M er nummeret på et "
            "spørsmål i lista).");
        say("? viser hver kommando med et eksempel.");
    }
    return backToMenu();
}

AfterCommand runCommand(LineReader& in, AnswerLog& log, EditedQuiz& edit, ShowError showError,
                        const MenuCommand& command) {
    switch (command.kind) {
        case MenuCommand::show:
            return showQuestion(edit, command.first);
        case MenuCommand::showAnswers:
            return showAnswerLines(edit, command.first);
        case MenuCommand::change:
            return changeCommand(in, log, edit, command.first);
        case MenuCommand::add:
            return addQuestion(in, log, edit, command.first);
        case MenuCommand::remove:
            return removeQuestion(in, log, edit, command.first);
        case MenuCommand::move:
            return moveQuestion(log, edit, command.first, command.second);
        case MenuCommand::title:
            return changeTitle(in, log, edit);
        case MenuCommand::save:
            return saveCommand(in, log, edit, showError);
        case MenuCommand::quit:
            return quitCommand(in, log, edit);
        case MenuCommand::help:
        case MenuCommand::noQuestion:
        case MenuCommand::unknown:
            break;
    }
    return answerCommand(command, edit.quiz.qStore.size());
}

}  // namespace

RunEnd editQuiz(LineReader& in, AnswerLog& log, EditedQuiz& edit, ShowError showError) {
    trackPlaceShown();
    in.atLongLine = tellLongLine;
    bool overview = true;
    // What the last command did to the numbers, shown in the overview after it only.
    Renumbered renumbered;
    for (;;) {
        showMenu(edit, overview, renumbered);
        size_t changesBefore = edit.changes;
        std::string_view line;
        AfterCommand after;
        if (!readLine(in, line)) {
            after = inputEnded();
        } else if (!line.empty()) {
            blank();
            after = runCommand(in, log, edit, showError,
                               readMenuCommand(line, edit.quiz.qStore.size()));
        }
        if (after.then == AfterCommand::inputEnded) {
            return inputEndedAtMenu(log, edit, showError, after.half);
        }
        if (after.then == AfterCommand::runEnded) return after.end;
        overview = line.empty() || edit.changes != changesBefore;
        renumbered = std::move(after.renumbered);
    }
}

std::optional<RunEnd> openWholeQuiz(LineReader& in, RunStart& start, ShowError showError,
                                    Quiz& quiz) {
    AnswerSource& source = start.source;
    LineReader file;
    file.fromAnswerFile = true;
    file.answerBytes = source.answerBytes;
    file.dropCutLine = source.cutLastLine;
    std::vector<std::string> notes;
    file.notes = &notes;
    // A quiz file's quiz is the run's already, and opens as it stands.
    if (!source.quizRead && replayUnseen(file, quiz) != Replayed::whole) {
        resetQuiz(quiz);
        return std::nullopt;
    }
    EditedQuiz edit{quiz};
    edit.foundElsewhere = !source.unfinishedLog;
    edit.openedFrom = source.answerFile;
    if (source.configRead) {
        // The bytes that the quiz was read from, or that stood beside the file that it came
        // from at an offer, however long ago: a save made since by another run is then seen as
        // one.
        edit.config.bytes = std::move(source.configRead);
        edit.config.known = true;
    } else {
        lookAtConfig(edit.config);
    }
    // An answer file beside the config.js of another quiz (an older svar.txt, the quiz changed
    // since): the author must know before a save replaces it.
    if (edit.config.bytes && !source.folderConfig && *edit.config.bytes != renderedConfig(quiz)) {
        blank();
        put("config.js i denne mappen er ikke quizen i ");
        put(source.answerFile);
        say(": lagrer du, blir den erstattet.");
    }
    edit.linesAfterQuiz = linesLeft(file);
    if (!notes.empty() || edit.linesAfterQuiz > 0) {
        blank();
        showNotes(notes, edit.linesAfterQuiz, source.answerFile);
    }

    AnswerLog log;
    log.began = start.began;
    log.fromSvar = source.savedLog;
    // A quiz resumed from an unfinished log is in no other file: that log goes only once the
    // quiz is in a new one, or saved (and never while another run writes it).
    if (source.unfinishedLog) {
        resumeFrom(log, source.answerFile);
        const std::string& bytes = source.answerBytes;
        adoptResumed(log, static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
    }
    return editQuiz(in, log, edit, showError);
}
