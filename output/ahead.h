// Writing config.js ahead: while the author is still typing, the lines of the questions already
// finished are rendered and written on a second thread to a file without a name in the quiz
// folder. When the author is done, the save has little left to do but to name that file. The
// author's files are not touched before then, and the unnamed file vanishes with the program if
// the quiz is never saved.
//
// Only a head start: where the system has no second thread or no files without names, or
// anything fails on the way, nothing is written ahead and the save writes the whole file itself.
#pragma once

#include "output/files.h"

// Tells the writer that qStore has grown by a question. The writer starts only once the quiz is
// long, and is handed the questions in batches.
void questionStored();

// Waits for the writer to write every stored question and stops it. True, with the file in
// `written`, when the file holds the whole text of config.js; false when there is nothing to
// use.
bool finishWritingAhead(files::Replacement& written);

// Stops the writer, if it runs, and drops what it wrote: nothing is going to be saved.
void dropWritingAhead();
