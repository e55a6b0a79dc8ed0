// Saving the quiz: config.js and the picture list bildeliste.txt in the current folder.
#pragma once

#include <optional>
#include <string>

// Writes config.js and bildeliste.txt from quizTitle and qStore, each beside its old file, and
// only then puts both in place, one right after the other, so that the picture list always
// belongs to the questions. Returns the error text ("open config.js: Permission denied") if
// either cannot be saved: both old files then stay as they were, unless the rename of the
// picture list is what failed (config.js is then the new one), or the folder takes no new file
// and a file was being written in place.
std::optional<std::string> saveToFile();
