// The answer log: every line that the dialogue reads while a person types at a console, written
// to a file in the quiz's folder the moment it is read, so that a closed window, Ctrl+C, a crash or
// a kill loses nothing that was typed.
//
// While the run lasts the log is svar-uferdig-YYYY-MM-DD-HHMM.txt, after the local time when it
// began. Fed back (`quizkonfig svar-uferdig-….txt`) it gives the same quiz, the answers rejected
// by every run (a "J" at a j/n question) and all; a slip that only a console asks again for (a
// number that is none, another kind answer) is no answer, and is not in it. Every line ends in CR
// LF on every system: the reader drops one CR before a line feed, so a line that itself ends in a
// carriage return comes back whole. Once the quiz is saved, the answers of the saved quiz
// (quiz_file/quiz_answers.h) go to svar.txt beside it, and the log goes.
//
// While a run writes its log, the log is held (files::createNew): another run never names,
// offers or removes it. A line is in it whole or not at all.
//
// The log never stops or changes the dialogue: when it cannot be written, one line says so and
// the interview goes on without it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "files/files.h"

// The file that holds the answers of a saved quiz.
constexpr std::string_view savedLogName = "svar.txt";

// Whether a log of `lines` lines holds more than the consent and the title (its first two), which
// alone are no quiz to go on with.
inline bool beyondConsentAndTitle(size_t lines) {
    return lines > 2;
}

struct AnswerLog {
    intptr_t handle = -1;  // open, and so held, from its creation to the end of the run
    std::string name;      // the unfinished log, from its creation on; empty if there is none
    bool logging = false;  // lines read go to it
    uint64_t length = 0;   // the bytes of the whole lines written to it
    size_t lines = 0;      // ... and how many lines they are
    // The unfinished log of an earlier run that this run's answer file was: once its lines are
    // in this log, and on the disk, it goes.
    std::string resumed;
    intptr_t resumedHandle = -1;  // ... held by this run from then on (files::holdExisting)
    LocalTime began{};            // when the run began, which the log's name says
    // The quiz came from svar.txt: the file that its save replaces is its own.
    bool fromSvar = false;
};

// Whether `name` is svar.txt (whatever the case of its letters, where files::namesIgnoreCase).
bool isSavedLogName(std::string_view name);

// "svar-uferdig-2026-12-15-1432.txt" for the first attempt; "svar-uferdig-2026-12-15-1432-2.txt"
// for the second, and so on.
std::string unfinishedLogName(const LocalTime& began, int attempt);

// "svar-lagret-2026-12-15-1432.txt" for "svar-uferdig-2026-12-15-1432(-N).txt", at the first
// try (n = 0); "svar-lagret-2026-12-15-1432-2.txt" at the second, and so on: the name that the
// log takes when its quiz is saved, the first that no file has.
std::string savedQuizLogName(std::string_view unfinished, unsigned n = 0);

// Whether `name` is one that unfinishedLogName gives; `ignoreCase` where the system's names are
// the same whatever the case of their letters (files::namesIgnoreCase).
bool isUnfinishedLogName(std::string_view name, bool ignoreCase);

// Of the files found, the unfinished logs that no other run is writing, the one written last
// first (of two written at the same time, the greater name first).
std::vector<std::string> unfinishedNewestFirst(const std::vector<files::Found>& found,
                                               bool ignoreCase);

// This run's answer file is `answerFile` (a name in the current folder), an unfinished log: if no
// other run is writing it, it is the one that this log takes over, and this run holds it until it
// goes.
void resumeFrom(AnswerLog& log, std::string_view answerFile);

// The log that this run took over holds the whole quiz (`lines` lines), as the editor opened it:
// it is this run's log until a change writes a new one (rewriteLog), and is saved, renamed or
// kept as this run's own.
void adoptResumed(AnswerLog& log, size_t lines);

// The answer file has been read to its end, every line of it logged: once that is on the disk, the
// log that it was (resumeFrom) is removed, so that one unfinished log stands for the quiz.
void answerFileDone(AnswerLog& log);

// Creates the log under the first free name for `began` and logs `firstLine` in it, the "j"
// that began the quiz. If no log can be created, one line on standard output says so.
void startLog(AnswerLog& log, const LocalTime& began, std::string_view firstLine);

// While a quiz is changed in the editor: a new log, under a new name, holds `answers`, the
// answers of the quiz as it now stands, whole and on the disk; only then does the log before it
// go (and the log that this run resumed). If the new log cannot be written, one line says so and
// the log before it stays. Returns whether the new log was written.
bool rewriteLog(AnswerLog& log, std::string_view answers);

// As rewriteLog, and every line read from then on is logged after `answers`: a question that the
// editor adds at the quiz's end is in the log line by line as it is typed (`answers` are those
// before it, quiz_file/quiz_answers.h), and a closed window or a kill loses none of it. Returns
// whether the lines are logged.
bool rewriteLogGoingOn(AnswerLog& log, std::string_view answers);

// Closes and removes the log: the changes that it holds are given up.
void dropLog(AnswerLog& log);

// The author throws the answers of a resumed quiz away: the log is dropped, and so is the
// unfinished log that this run resumed (resumeFrom), if it is still there. One line says so,
// or names the file that could not be removed.
void dropAnswers(AnswerLog& log);

// Logs one more line, while the log is logging. If it cannot be written, one line says so and
// the log is given up.
void logAnswer(AnswerLog& log, std::string_view line);

// No more lines are logged (the answers after the quiz's last "n" are not part of it); the log is
// sent to the disk, and stays open (held) until endLogSaved or endLogUnfinished. Its lines are all
// in it now, so a log that it resumed goes (answerFileDone).
void completeLog(AnswerLog& log);

// Before the save of a person's quiz: the rename that gives the log a saved quiz's name
// (savedQuizLogName, the first that is free), to follow the quiz files' renames at once, through
// the handle that holds it: however the run ends after them, no later start calls the saved
// quiz unfinished, and until then, a save that failed included, the log stays held. Nothing to
// rename when there is no log.
files::FollowingRename logRenameOnSave(AnswerLog& log);

// After the quiz is saved, with `renamed` the rename of logRenameOnSave: svar.txt is replaced
// with `answers`, the answers of the saved quiz, and the log and the unfinished log that this
// run resumed are removed; the screen says where the answers are, and names a log that could
// not be removed. If svar.txt cannot be written, the answers stay in the (renamed) log, and the
// line says so.
// `watch`'s notice is told of a svar.txt that another program holds for a while.
// `keepSvar`: svar.txt holds another quiz, which the author chose to keep: it is not written,
// and the answers stay in the (renamed) log, or, where there is none, go to a new
// svar-lagret-… of their own.
void endLogSaved(AnswerLog& log, const files::FollowingRename& renamed, std::string_view answers,
                 const files::Watch& watch, bool keepSvar = false);

// After a run that ended without saving: closes the log and says which file holds its answers;
// a log that holds no more than the consent and the title is removed instead.
void endLogUnfinished(AnswerLog& log);
