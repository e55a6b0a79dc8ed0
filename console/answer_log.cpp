#include "console/answer_log.h"

#include <algorithm>

#include <cstdio>

#include "console/output.h"
#include "text/answer_lines.h"
#include "text/decimal.h"
#include "text/fold_case.h"

namespace {

constexpr std::string_view prefix = "svar-uferdig-";
constexpr std::string_view suffix = ".txt";

bool allDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return !text.empty();
}

void notKept(std::string_view why) {
    put("Svarene blir ikke tatt vare på i en fil underveis (");
    put(why);
    say(").");
}

}  // namespace

std::string unfinishedLogName(const LocalTime& began, int attempt) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d", began.year, began.month,
                  began.day, began.hour, began.minute);
    std::string name(prefix);
    name.append(stamp);
    if (attempt > 1) name.append("-").append(decimalText(attempt));
    return name.append(suffix);
}

bool isUnfinishedLogName(std::string_view given, bool ignoreCase) {
    std::string folded = ignoreCase ? foldCase(given) : std::string();
    std::string_view name = ignoreCase ? std::string_view(folded) : given;
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
    std::string_view stamp =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // YYYY-MM-DD-HHMM, then perhaps -N
    constexpr size_t length = 15;
    if (stamp.size() < length) return false;
    std::string_view base = stamp.substr(0, length);
    for (size_t i = 0; i < length; ++i) {
        bool dash = i == 4 || i == 7 || i == 10;
        if (dash ? base[i] != '-' : base[i] < '0' || base[i] > '9') return false;
    }
    std::string_view attempt = stamp.substr(length);
    return attempt.empty() || (attempt[0] == '-' && allDigits(attempt.substr(1)));
}

std::vector<std::string> unfinishedNewestFirst(const std::vector<files::Found>& found,
                                               bool ignoreCase) {
    std::vector<const files::Found*> unfinished;
    for (const files::Found& each : found) {
        // A log that another run still writes is that run's: offered here, resumed and
        // removed, it would lose what that run's author types from then on.
        if (!each.inUse && isUnfinishedLogName(each.name, ignoreCase)) unfinished.push_back(&each);
    }
    std::sort(unfinished.begin(), unfinished.end(),
              [](const files::Found* a, const files::Found* b) {
                  return a->written != b->written ? a->written > b->written : a->name > b->name;
              });
    std::vector<std::string> names;
    for (const files::Found* each : unfinished)
        names.push_back(each->name);
    return names;
}

namespace {

// Creates a new log under the first free name for `began`: two runs started in the same minute,
// or a file that happens to have the name, each get a name of their own, and a log never
// overwrites another file. If none can be created, one line says so.
bool createLog(const LocalTime& began, intptr_t& handle, std::string& name) {
    files::Code code = files::firstFreeName([&](unsigned n, bool& taken) {
        name = unfinishedLogName(began, static_cast<int>(n) + 1);
        return files::createNew(name, handle, taken);
    });
    if (code) notKept(files::failureText("open", name, code));
    return code == 0;
}

}  // namespace

std::string savedQuizLogName(std::string_view unfinished, unsigned n) {
    // The time stamp of its name, without the number that set it apart from other unfinished
    // logs: the saved ones are numbered among themselves.
    constexpr size_t stamp = 15;  // YYYY-MM-DD-HHMM
    std::string name = "svar-lagret-";
    name.append(unfinished.substr(prefix.size(), stamp));
    if (n > 0) name.append("-").append(decimalText(n + 1));
    return name.append(suffix);
}

namespace {

// A log that should have gone and could not: the screen names what stays.
void sayNotRemoved(std::string_view name, files::Code code) {
    put(name);
    put(" kunne ikke fjernes (");
    put(files::reasonText(code));
    say(").");
}

// Removes the log that this run took over, once its lines are in another one.
void removeResumed(AnswerLog& log) {
    if (log.resumed.empty()) return;
    if (files::Code code = files::removeHeld(log.resumedHandle, log.resumed)) {
        sayNotRemoved(log.resumed, code);
    }
    log.resumed.clear();
}

}  // namespace

void startLog(AnswerLog& log, const LocalTime& began, std::string_view firstLine) {
    log.began = began;
    if (!createLog(began, log.handle, log.name)) {
        log.name.clear();
        return;
    }
    log.logging = true;
    logAnswer(log, firstLine);
}

bool rewriteLog(AnswerLog& log, std::string_view answers) {
    intptr_t handle = -1;
    std::string name;
    if (!createLog(log.began, handle, name)) return false;
    files::Code code = files::writeAll(handle, answers);
    if (!code) code = files::syncFile(handle);
    if (code) {
        // The log before it still holds the quiz as it stood before this change.
        notKept(files::failureText("write", name, code));
        files::removeHeld(handle, name);
        return false;
    }
    dropLog(log);
    removeResumed(log);
    log.handle = handle;
    log.name = name;
    log.length = answers.size();
    log.lines = static_cast<size_t>(std::count(answers.begin(), answers.end(), '\n'));
    return true;
}

bool rewriteLogGoingOn(AnswerLog& log, std::string_view answers) {
    log.logging = rewriteLog(log, answers);
    return log.logging;
}

void dropLog(AnswerLog& log) {
    if (!log.name.empty()) {
        // One that stays would be offered as unfinished, with the quiz as it stood before.
        if (files::Code code = files::removeHeld(log.handle, log.name)) {
            sayNotRemoved(log.name, code);
        }
    }
    files::closeFile(log.handle);
    log.name.clear();
    log.logging = false;
}

void dropAnswers(AnswerLog& log) {
    std::string held = log.name.empty() ? log.resumed : log.name;
    dropLog(log);
    // Held by this run (resumeFrom): it goes through that hold.
    if (!log.resumed.empty()) files::removeHeld(log.resumedHandle, log.resumed);
    log.resumed.clear();
    if (held.empty()) return;
    if (!files::isFile(held)) {
        say("Svarene er slettet.");
        return;
    }
    put("Svarene kunne ikke slettes fra ");
    put(held);
    say(".");
}

void resumeFrom(AnswerLog& log, std::string_view answerFile) {
    // Another run's live log may be read, but it stays: that run goes on writing it. One that
    // nobody writes is held from now on, so that no other run offers it while this one lives.
    if (!files::holdExisting(answerFile, log.resumedHandle)) return;
    log.resumed = answerFile;
}

void adoptResumed(AnswerLog& log, size_t lines) {
    if (log.resumed.empty() || !log.name.empty()) return;
    log.name = std::move(log.resumed);
    log.handle = log.resumedHandle;
    log.resumedHandle = -1;
    log.resumed.clear();
    log.lines = lines;
}

void answerFileDone(AnswerLog& log) {
    if (log.resumed.empty() || !log.logging) return;
    // Until its lines are on the disk in this log, the resumed log is their only copy there.
    if (files::syncFile(log.handle)) return;
    removeResumed(log);
}

void logAnswer(AnswerLog& log, std::string_view line) {
    if (!log.logging) return;
    std::string bytes;
    appendAnswerLine(bytes, line);
    if (files::Code code = files::writeAll(log.handle, bytes)) {
        // A write that failed part-way (a full disk, a file-size limit) left the start of the
        // line: replayed, that start would be an answer that nobody gave.
        files::cutBack(log.handle, log.length);
        notKept(files::failureText("write", log.name, code));
        files::closeFile(log.handle);
        log.logging = false;
        // What it holds is the start of the answers, but no more than that: it is not named
        // as their place.
        log.name.clear();
        return;
    }
    log.length += bytes.size();
    ++log.lines;
}

void completeLog(AnswerLog& log) {
    if (!log.logging) return;
    // svar.txt is to replace the previous one only with answers that are on the disk; and the
    // quiz's last line may have come from the resumed log, which goes once they are.
    answerFileDone(log);
    if (log.resumed.empty()) files::syncFile(log.handle);
    log.logging = false;
}

files::FollowingRename logRenameOnSave(AnswerLog& log) {
    if (log.name.empty()) return {};
    files::FollowingRename rename;
    rename.from = log.name;
    rename.handle = log.handle;
    rename.nameFor = savedQuizLogName;
    return rename;
}

bool isSavedLogName(std::string_view name) {
    return (files::namesIgnoreCase ? foldCase(name) : std::string(name)) == savedLogName;
}

namespace {

// The answers of a saved quiz that has no log, in a new svar-lagret-… of their own, under the
// first free name for the run's start. Returns its name, or nothing if it could not be written.
std::string keepApart(const AnswerLog& log, std::string_view answers) {
    std::string unfinished = unfinishedLogName(log.began, 1);
    std::string name;
    intptr_t handle = -1;
    files::Code code = files::firstFreeName([&](unsigned n, bool& taken) {
        name = savedQuizLogName(unfinished, n);
        return files::createNew(name, handle, taken);
    });
    if (!code) code = files::writeAll(handle, answers);
    if (!code) code = files::syncFile(handle);
    if (code) {
        put("Svarene kunne ikke skrives i ");
        put(name);
        put(" (");
        put(files::reasonText(code));
        say(").");
        if (handle != -1) files::removeHeld(handle, name);
        return {};
    }
    files::closeFile(handle);
    return name;
}

// Still under its unfinished name, the log would be offered as a quiz to go on with.
void sayNotRenamed(const files::FollowingRename& renamed) {
    if (renamed.from.empty() || renamed.done) return;
    put(renamed.from);
    put(" kunne ikke få et nytt navn (");
    put(files::reasonText(renamed.code));
    say("), og blir tilbudt som uferdig ved neste start.");
}

}  // namespace

void endLogSaved(AnswerLog& log, const files::FollowingRename& renamed, std::string_view answers,
                 const files::Watch& watch, bool keepSvar) {
    if (renamed.done) log.name = renamed.to;
    if (keepSvar) {
        if (!log.name.empty()) removeResumed(log);
        files::closeFile(log.handle);
        std::string kept = log.name.empty() ? keepApart(log, answers) : log.name;
        put("svar.txt er som før");
        if (!kept.empty()) {
            put(", og svarene til quizen som ble lagret, ligger i ");
            put(kept);
        }
        say(".");
        sayNotRenamed(renamed);
        return;
    }
    if (files::Code code = files::replaceWhole(savedLogName, answers, watch)) {
        // The log holds every line of the quiz, the resumed log's too: that one goes.
        if (!log.name.empty()) removeResumed(log);
        files::closeFile(log.handle);
        if (!log.name.empty()) {
            put("Svarene ligger i ");
            put(log.name);
            put(": ");
        }
        put(savedLogName);
        put(" kunne ikke skrives (");
        put(files::reasonText(code));
        say(").");
        sayNotRenamed(renamed);
        return;
    }
    put("Svarene er lagret i ");
    put(savedLogName);
    say(".");
    if (!log.name.empty()) {
        if (files::Code code = files::removeHeld(log.handle, log.name)) {
            sayNotRemoved(log.name, code);
        }
    }
    log.name.clear();
    removeResumed(log);
}

void endLogUnfinished(AnswerLog& log) {
    // The consent and the title alone are no quiz to go on with: such a log is removed.
    if (!beyondConsentAndTitle(log.lines)) {
        dropLog(log);
        return;
    }
    files::closeFile(log.handle);
    files::closeFile(log.resumedHandle);
    if (log.name.empty()) return;
    put("Svarene så langt ligger i ");
    put(log.name);
    say(".");
}
