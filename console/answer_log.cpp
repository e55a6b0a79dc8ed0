#include "console/answer_log.h"

#include <cstdio>

#include "console/output.h"
#include "output/save.h"

namespace {

constexpr std::string_view prefix = "svar-uferdig-";
constexpr std::string_view suffix = ".txt";

bool allDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return !text.empty();
}

// "open svar-uferdig-....txt: No space left on device"
std::string failure(std::string_view operation, std::string_view name, logfiles::Code code) {
    std::string text(operation);
    text.append(" ").append(name).append(": ").append(files::describe(code));
    return text;
}

void notKept(std::string_view why) {
    put("Svarene blir ikke tatt vare på i en fil underveis (");
    put(why);
    say(").");
}

}  // namespace

std::string unfinishedLogName(const LocalTime& start, int attempt) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d", start.year, start.month,
                  start.day, start.hour, start.minute);
    std::string name(prefix);
    name.append(stamp);
    if (attempt > 1) name.append("-").append(std::to_string(attempt));
    return name.append(suffix);
}

bool isUnfinishedLogName(std::string_view name) {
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

std::string newestUnfinished(const std::vector<logfiles::Found>& found) {
    const logfiles::Found* newest = nullptr;
    for (const logfiles::Found& each : found) {
        if (!isUnfinishedLogName(each.name)) continue;
        if (newest == nullptr || each.written > newest->written ||
            (each.written == newest->written && each.name > newest->name)) {
            newest = &each;
        }
    }
    return newest == nullptr ? std::string() : newest->name;
}

void startLog(AnswerLog& log, const LocalTime& start, std::string_view firstLine) {
    // Two runs started in the same minute, or a file that happens to have the name, each get a
    // name of their own: a log never overwrites another file.
    constexpr int attempts = 100;
    std::string name;
    logfiles::Code code = 0;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        name = unfinishedLogName(start, attempt);
        bool exists = false;
        code = logfiles::createNew(name, log.handle, exists);
        if (!code || !exists) break;
    }
    if (code) {
        notKept(failure("open", name, code));
        return;
    }
    log.name = name;
    log.keeping = true;
    keepAnswer(log, firstLine);
}

void keepAnswer(AnswerLog& log, std::string_view line) {
    if (!log.keeping) return;
    std::string bytes;
    bytes.reserve(line.size() + 2);
    bytes.append(line).append("\r\n");
    if (logfiles::Code code = files::writeAll(log.handle, bytes)) {
        notKept(failure("write", log.name, code));
        logfiles::close(log.handle);
        log.keeping = false;
        // What it holds is the start of the answers, but no more than that: it is not named
        // as their place.
        log.name.clear();
    }
}

void stopLog(AnswerLog& log) {
    if (!log.keeping) return;
    log.keeping = false;
    // svar.txt is to replace the previous one only with answers that are on the disk.
    logfiles::finish(log.handle);
}

void logSaved(AnswerLog& log, std::string_view answers, files::WaitNotice notice) {
    if (logfiles::Code code = saveText(savedLogName, answers, notice)) {
        if (!log.name.empty()) {
            put("Svarene ligger i ");
            put(log.name);
            put(": ");
        }
        put(savedLogName);
        put(" kunne ikke skrives (");
        put(code == files::isDirectory ? "is a directory" : files::describe(code));
        say(").");
        return;
    }
    if (!log.name.empty()) logfiles::remove(log.name);
    log.name.clear();
    if (!log.resumed.empty()) logfiles::remove(log.resumed);
    put("Svarene er lagret i ");
    put(savedLogName);
    say(".");
}

void logAbandoned(const AnswerLog& log) {
    if (log.name.empty()) return;
    put("Svarene så langt ligger i ");
    put(log.name);
    say(".");
}

void announceUnfinished() {
    std::string newest = newestUnfinished(logfiles::findFiles(prefix, suffix));
    if (newest.empty()) return;
    put("Svarene fra en quiz som ikke ble ferdig, ligger i ");
    put(newest);
    say(".");
    say(logfiles::resumeHint(newest));
}
