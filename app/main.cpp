// quizkonfig: writes the question set of a browser quiz (config.js and bildeliste.txt) from a
// Norwegian dialogue on the console.

#include "app/clock.h"
#include "app/error_line.h"
#include "console/output.h"
#include "console/streams.h"
#include "dialogue/interview.h"

namespace {

// Every error line of the run: on standard error, after what the dialogue has printed so far.
void showErrorLine(std::string_view text) {
    flushOutput();
    writeError(errorLine(localTimeNow(), text));
}

}  // namespace

int main() {
    prepareStreams();
    titleOwnWindow("QUIZ Konfigurator");
    RunEnd end = runInterview(showErrorLine);
    flushOutput();
    // A run that ends early (the input stopped, a file could not be saved) would otherwise close
    // a double-clicked window before the author has read why. An author who declined at the
    // first question chose to leave, and a finished run has waited for Enter already.
    if (end.status != 0) waitInOwnWindow("Trykk ENTER for å avslutte\n");
    return end.status;
}
