// Writing config.js in pieces: question lines are rendered into a buffer, and each 256 KiB that
// gathers is written out, so that a long quiz is never held twice in memory. The save does it
// when the author is done; the writer that works ahead does it while the author is still typing.
#pragma once

#include <cstddef>
#include <string>

#include "output/files.h"

struct Pieces {
    std::string bytes;  // [0, used) is still to be written; beyond it is room for the next line
    size_t used = 0;
};

// Starts config.js's text with its two header lines, for the title in quizTitle.
void startConfig(Pieces& pieces);

// Renders the lines of the records [from, to) of qStore after what `pieces` holds, writing each
// full piece to `file`.
files::Code writeConfigLines(files::Replacement& file, Pieces& pieces, size_t from, size_t to);

// Writes what `pieces` still holds.
files::Code writeRest(files::Replacement& file, Pieces& pieces);
