// Windows saves as it always has: config.js is written when the author is done. (The Windows
// build has no threads library, so that the program stays one file to copy.)
#include "output/ahead.h"

void questionStored() {}

bool finishWritingAhead(files::Replacement&) {
    return false;
}

void dropWritingAhead() {}
