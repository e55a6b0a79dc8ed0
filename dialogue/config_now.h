// config.js as it stands in the folder now, read at a console after the run began: for the offer
// of a plain start, and before `lagre` replaces it.
#pragma once

#include <string>

#include "files/files.h"

// Reads config.js into `bytes`. While another program holds it (Windows), it is waited for as a
// save waits for a held file, and the screen says so after half a second. Returns readWhole's
// code.
files::Code readConfigNow(std::string& bytes);

// Why config.js could not be read, as the screen says it after "config.js": "er i bruk av et
// annet program" for a file that another program holds, else "kan ikke leses (<the system's
// text>)", a permission denied included, which no waiting mends.
std::string whyUnread(files::Code code);
