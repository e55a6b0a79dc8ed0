// Saving the quiz: config.js and bildeliste.txt in the current folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/files.h"
#include "model/quiz.h"

// Saves both quiz files: writes config.js and bildeliste.txt from `quiz`, each
// beside its old file, and only then puts both in place, one right after the other, so that the
// picture list always belongs to the questions. Returns why if they could not be saved: both
// old files then stay as they were, unless the old config.js could not be put back after the
// picture list's rename failed (`split`), or the folder takes no new file and a file being
// written in place failed part-way. `notice` is told of each file that another program holds
// for a while (see files::Watch).
// `following`, if any, is renamed right after the renames of the quiz files
// (files::commitReplaces).
std::optional<files::Failure> saveToFile(const Quiz& quiz, const files::Watch& watch = {},
                                         files::FollowingRename* following = nullptr);

// Waits for this run's turn to save in the folder (files::takeTurn), before saveToFile; the
// turn lasts until endSaveTurn, after svar.txt too. Returns why not: config.js is held.
std::optional<files::Failure> beginSaveTurn(files::WaitNotice notice);
void endSaveTurn();
