// Saving the quiz: config.js and the picture list bildeliste.txt in the current folder.
#pragma once

#include <optional>
#include <string>

// Writes config.js, then bildeliste.txt, from quizTitle and qStore, each replaced whole. Returns
// the error text ("open config.js: Permission denied") if either cannot be written; a file that
// failed keeps its old contents, unless the folder takes no new file and it was being written
// in place.
std::optional<std::string> saveToFile();
