// quizkonfig: writes the question set of a browser quiz (config.js and bildeliste.txt) from a
// Norwegian dialogue on the console, or from a file of answers or a quiz named on the command
// line.

#include <utility>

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
    bool quizFile = false;
    QuizRead read;  // a quiz file's, read into the quiz given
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

// Reads the file `name` whole. Says why if it cannot be read.
Refusal readNamedFile(const std::string& name, NamedFile& file) {
    if (files::Code code = files::readWhole(name, file.bytes))
        return errorLineSays(files::failureText("open", name, code));
    return {};
}

// What the file `name`, read, holds: if it is a quiz file, its quiz, into `quiz`. Says why if it is
// a quiz file that the dialogue could not have made. `person`: read for a person at a console, who
// is also told of a file that is plainly no quiz and no answers (a picture), and whose file is read
// as at a console, unless it is one of the program's own unfinished logs (`source`: what its name
// tells, where the run takes the file).
Refusal readNamedQuiz(const std::string& name, NamedFile& file, Quiz& quiz, bool person = false,
                      const AnswerSource* source = nullptr) {
    if (person) {
        std::string_view kind = foreignKind(file.bytes);
        if (!kind.empty()) return personIsTold(foreignFileMessage(name, kind));
        // The folder's config.js as it is on the disk, for the save to compare with.
        if (source != nullptr && source->folderConfig) file.onDisk = file.bytes;
        if (source == nullptr || !source->unfinishedLog) readAtConsole(name, file.bytes);
    }
    // Its first line tells, and a few bytes of it are enough: an answer file can be long.
    constexpr size_t enough = 64;
    file.quizFile = isQuizFile(textOfFile(std::string_view(file.bytes).substr(0, enough)));
    if (!file.quizFile) return {};
    file.read = readQuiz(textOfFile(file.bytes), quiz);
    if (file.read.error.empty()) return {};
    if (person) return personIsTold(unreadQuizMessage(name, file.read));
    std::string text = name;
    text.append(" linje ").append(decimalText(file.read.errorLine)).append(": ");
    return errorLineSays(text.append(file.read.error));
}

// Reads the file named on the command line and makes its folder, the quiz's, the current one: a
// program that a file was dropped on starts in some other folder. The folder is entered as soon
// as the file has been read, so that its name there tells what the file is before its bytes are
// looked at. The reader takes the file's answers, or for a quiz file the answers that make its
// quiz; a person's editor takes the quiz itself, read into `quiz`. Says why if it fails.
Refusal useNamedFile(const std::string& name, RunStart& start, Quiz& quiz) {
    NamedFile file;
    Refusal refusal = readNamedFile(name, file);
    if (refusal.refused()) return refusal;
    std::string folder, inFolder;
    if (int64_t code = enterFolderOf(name, folder, inFolder)) {
        return errorLineSays(files::failureText("open", folder, code));
    }
    AnswerSource source = answerFileNamed(std::move(inFolder));
    bool person = start.console.person();
    refusal = readNamedQuiz(name, file, quiz, person, &source);
    if (refusal.refused()) return refusal;
    if (file.quizFile) {
        takeQuizFile(source, quiz, person);
    } else {
        takeAnswerBytes(source, std::move(file.bytes));
    }
    // The folder's own config.js: a save tells from these bytes whether it has changed since.
    if (file.quizFile && person && source.folderConfig) source.configRead = std::move(file.onDisk);
    start.source = std::move(source);
    return {};
}

// `quizkonfig --svar FILE`: the answers of the quiz in FILE on standard output, nothing saved. An
// answer file is read through the dialogue, unseen, so that its quiz's answers come out clean:
// no rejected answer, every number as a number.
int printAnswers(const std::string& name) {
    NamedFile file;
    Quiz quiz;
    Refusal refusal = readNamedFile(name, file);
    if (!refusal.refused()) refusal = readNamedQuiz(name, file, quiz);
    if (refusal.refused()) {
        showErrorLine(refusal.error);
        return 1;
    }
    std::string answers;
    if (file.quizFile) {
        answers = quizAnswers(quiz.quizTitle, quiz.qStore);
    } else {
        LineReader in;
        in.fromAnswerFile = true;
        in.answerBytes = file.bytes;
        Replayed replayed = replayUnseen(in, quiz);
        if (replayed == Replayed::outOfMemory) {
            showErrorLine("Quizen er for stor for minnet.");
            return 1;
        }
        if (replayed != Replayed::whole) {
            showErrorLine(name + ": svarene lager ikke en hel quiz");
            return 1;
        }
        answers = quizAnswers(quiz.quizTitle, quiz.qStore);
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
    if (console.input) start.began = localTimeNow();
    Quiz quiz;
    if (!command.file.empty()) {
        Refusal refusal = useNamedFile(command.file, start, quiz);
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
    // Taken before `start` moves into the run, whose answer file's bytes go with it uncopied.
    bool fileGiven = start.hasAnswerFile();
    RunEnd end = runInterview(showErrorLine, std::move(start), quiz);
    flushOutput();
    // A run that ends early (the input ended, a file could not be saved) would otherwise close
    // a double-clicked window before the author has read why. An author who declined at the
    // first question chose to leave, and a finished run has waited for Enter already; but an
    // author who dropped a file on the program has chosen nothing yet, and sees what the file did.
    if (end.status != 0 || (fileGiven && end.declined)) waitForEnter(nullptr);
    return end.status;
}
