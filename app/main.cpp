// quizkonfig: writes the question set of a browser quiz (config.js and bildeliste.txt) from a
// Norwegian dialogue on the console.

#include "app/clock.h"
#include "app/error_line.h"
#include "console/output.h"
#include "console/streams.h"
#include "dialogue/interview.h"

int main() {
    prepareStreams();
    RunEnd end = runInterview();
    flushOutput();
    if (!end.error.empty()) writeError(errorLine(localTimeNow(), end.error));
    return end.status;
}
