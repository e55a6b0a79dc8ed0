// quizkonfig: writes the question set of a browser quiz (config.js and bildeliste.txt) from a
// Norwegian dialogue on the console, or from a file of answers named on the command line.

#include "app/arguments.h"
#include "app/error_line.h"
#include "app/start.h"
#include "console/clock.h"
#include "console/output.h"
#include "console/streams.h"
#include "dialogue/interview.h"
#include "output/files.h"

namespace {

constexpr std::string_view waitPrompt = "Trykk ENTER for å avslutte\n";
// Two files dropped on the program at once: a window of its own would close on the usage text
// before anybody had read it.
constexpr std::string_view oneFilePrompt =
    "Dra bare én fil om gangen over quizkonfig.exe.\nTrykk ENTER for å avslutte\n";

// Every error line of the run: on standard error, after what the dialogue has printed so far.
void showErrorLine(std::string_view text) {
    flushOutput();
    writeError(errorLine(localTimeNow(), text));
}

// "open <name>: <the system's text>", as the save says it.
std::string openFailure(std::string_view name, int64_t code) {
    std::string text = "open ";
    text.append(name).append(": ");
    return text.append(code == files::isDirectory ? "is a directory" : files::describe(code));
}

// Opens the answer file and makes its folder, the quiz's, the current one: a program that a file
// was dropped on starts in some other folder. Returns the error text if either fails.
std::string useAnswerFile(const std::string& file, RunStart& start) {
    if (int64_t code = openAnswerFile(file)) return openFailure(file, code);
    std::string folder;
    if (int64_t code = enterFolderOf(file, folder, start.answerFileName)) {
        closeAnswerFile();
        return openFailure(folder, code);
    }
    start.answerFile = true;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    prepareStreams();
    Command command = readArguments(programArguments(argc, argv));
    switch (command.kind) {
        case Command::help:
            writeOutput(helpText());
            return 0;
        case Command::version:
            writeOutput(versionText(QUIZKONFIG_VERSION));
            return 0;
        case Command::usage:
            writeError(usageText(command.problem));
            waitInOwnWindow(oneFilePrompt);
            return 2;
        case Command::dialogue:
            break;
    }

    titleOwnWindow("QUIZ Konfigurator");
    RunStart start;
    // The clock is read only for the answer log's name: a scripted run starts without it.
    start.atConsole = inputOnConsole();
    if (start.atConsole) start.time = localTimeNow();
    if (!command.answerFile.empty()) {
        std::string failure = useAnswerFile(command.answerFile, start);
        if (!failure.empty()) {
            showErrorLine(failure);
            waitInOwnWindow(waitPrompt);
            return 1;
        }
    }
    RunEnd end = runInterview(showErrorLine, start);
    flushOutput();
    // A run that ends early (the input stopped, a file could not be saved) would otherwise close
    // a double-clicked window before the author has read why. An author who declined at the
    // first question chose to leave, and a finished run has waited for Enter already; but an
    // author who dropped a file on the program has chosen nothing yet, and sees what the file did.
    if (end.status != 0 || (start.answerFile && end.declined)) waitInOwnWindow(waitPrompt);
    return end.status;
}
