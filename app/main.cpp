// quizkonfig: writes the question set of a browser quiz (config.js and bildeliste.txt) from a
// Norwegian dialogue on the console, or from a file of answers or a quiz named on the command
// line.

#include "app/arguments.h"
#include "app/error_line.h"
#include "app/start.h"
#include "console/answer_log.h"
#include "console/clock.h"
#include "console/lines.h"
#include "console/output.h"
#include "console/streams.h"
#include "dialogue/interview.h"
#include "dialogue/not_a_quiz.h"
#include "dialogue/questions.h"
#include "files/files.h"
#include "model/quiz.h"
#include "quiz_file/quiz_answers.h"
#include "quiz_file/read_quiz.h"
#include "text/decimal.h"

namespace {

// Every error line of the run: on standard error, after what the dialogue has printed so far.
void showErrorLine(std::string_view text) {
    flushOutput();
    writeError(errorLine(localTimeNow(), text));
}

// A file named on the command line, read whole: a quiz file (config.js) or a file of answers.
struct NamedFile {
    std::string bytes;
    std::string onDisk;  // read for a person: the bytes as they were before any conversion
    bool quiz = false;
    QuizRead read;  // a quiz file's title and questions
};

// Why a named file is not taken: the text of its error line, or, for a person at a console, a
// message that says what to do, which is shown instead (as it is, without a time stamp).
struct Refusal {
    std::string error;
    std::string message;
    bool refused() const { return !error.empty() || !message.empty(); }
};

Refusal errorLineSays(std::string text) {
    Refusal refusal;
    refusal.error = std::move(text);
    return refusal;
}

Refusal personIsTold(std::string message) {
    Refusal refusal;
    refusal.message = std::move(message);
    return refusal;
}

// Reads the file `name` and, if it is a quiz file, its quiz. Says why if the file cannot be read,
// or is a quiz file that the dialogue could not have made. `person`: read for a person at a
// console, who is also told of a file that is plainly no quiz and no answers (a picture).
Refusal readNamedFile(const std::string& name, NamedFile& file, bool person = false) {
    if (files::Code code = files::readWhole(name, file.bytes))
        return errorLineSays(files::failureText("open", name, code));
    if (person) {
        std::string_view kind = foreignKind(file.bytes);
        if (!kind.empty()) return personIsTold(foreignFileMessage(name, kind));
        file.onDisk = file.bytes;
        readAtConsole(name, file.bytes);
    }
    // Its first line tells, and a few bytes of it are enough: an answer file can be long.
    constexpr size_t enough = 64;
    file.quiz = isQuizFile(textOfFile(std::string_view(file.bytes).substr(0, enough)));
    if (!file.quiz) return {};
    file.read = readQuiz(textOfFile(file.bytes));
    if (file.read.error.empty()) return {};
    if (person) return personIsTold(unreadQuizMessage(name, file.read));
    std::string text = name;
    text.append(" linje ").append(decimalText(file.read.errorLine)).append(": ");
    return errorLineSays(text.append(file.read.error));
}

// Reads the file named on the command line and makes its folder, the quiz's, the current one: a
// program that a file was dropped on starts in some other folder. The reader takes the file's
// answers, or for a quiz file the answers that make its quiz. Says why if it fails.
Refusal useNamedFile(const std::string& name, RunStart& start) {
    NamedFile file;
    Refusal refusal = readNamedFile(name, file, start.console.person());
    if (refusal.refused()) return refusal;
    start.answerBytes =
        file.quiz ? quizAnswers(file.read.title, file.read.questions) : std::move(file.bytes);
    std::string folder;
    if (int64_t code = enterFolderOf(name, folder, start.answerFile)) {
        return errorLineSays(files::failureText("open", folder, code));
    }
    // The folder's own config.js: a save tells from these bytes whether it has changed since.
    if (file.quiz && start.console.person() && start.answerFile == "config.js") {
        start.configRead = std::move(file.onDisk);
    }
    return {};
}

// `quizkonfig --svar FILE`: the answers of the quiz in FILE on standard output, nothing saved. An
// answer file is read through the dialogue, unseen, so that its quiz's answers come out clean:
// no rejected answer, every number as a number.
int printAnswers(const std::string& name) {
    NamedFile file;
    Refusal refusal = readNamedFile(name, file);
    if (refusal.refused()) {
        showErrorLine(refusal.error);
        return 1;
    }
    std::string answers;
    if (file.quiz) {
        answers = quizAnswers(file.read.title, file.read.questions);
    } else {
        LineReader in;
        in.fromFile = true;
        in.fileBytes = file.bytes;
        Replayed replayed = replayUnseen(in);
        if (replayed == Replayed::outOfMemory) {
            showErrorLine("Quizen er for stor for minnet.");
            return 1;
        }
        if (replayed != Replayed::whole) {
            showErrorLine(name + ": svarene lager ikke en hel quiz");
            return 1;
        }
        answers = quizAnswers(quizTitle, qStore);
    }
    writeOutput(answers);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Console console = prepareStreams();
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
            // Two files dropped on the program at once: a window of its own would close on the
            // usage text before anybody had read it.
            waitForEnter(nullptr, "Dra bare én fil om gangen over quizkonfig.exe.\n");
            return 2;
        case Command::answers:
            return printAnswers(command.file);
        case Command::dialogue:
            break;
    }

    titleOwnWindow("QUIZ Konfigurator");
    RunStart start;
    // The clock is read only for the answer log's name: a scripted run starts without it.
    start.console = console;
    if (console.input) start.time = localTimeNow();
    if (!command.file.empty()) {
        Refusal refusal = useNamedFile(command.file, start);
        if (refusal.refused()) {
            if (refusal.message.empty()) {
                showErrorLine(refusal.error);
            } else {
                putCleaned(refusal.message);  // it may quote bytes of the file
                flushOutput();
            }
            waitForEnter(nullptr);
            return 1;
        }
    }
    RunEnd end = runInterview(showErrorLine, start);
    flushOutput();
    // A run that ends early (the input ended, a file could not be saved) would otherwise close
    // a double-clicked window before the author has read why. An author who declined at the
    // first question chose to leave, and a finished run has waited for Enter already; but an
    // author who dropped a file on the program has chosen nothing yet, and sees what the file did.
    if (end.status != 0 || (start.hasAnswerFile() && end.declined)) waitForEnter(nullptr);
    return end.status;
}
