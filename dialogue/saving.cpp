#include "dialogue/saving.h"

#include <optional>

#include "console/output.h"
#include "console/streams.h"
#include "dialogue/answers.h"
#include "dialogue/before_class.h"
#include "dialogue/config_now.h"
#include "dialogue/svar_beside.h"
#include "files/files.h"
#include "model/quiz.h"
#include "quiz_file/quiz_answers.h"
#include "quiz_file/save.h"

namespace {

// A person at the console sees why nothing happens while the save waits for another program.
void sayWaiting(std::string_view file) {
    put(file);
    say(" er i bruk av et annet program. Lagringen venter.");
    flushOutput();
}

// What stands under config.js at one look: its bytes, none (nor a folder under its name, which
// no quiz is lost from), or a file that cannot be read (`code`), so that nobody can tell.
struct ConfigLook {
    files::Code code = 0;
    std::optional<std::string> bytes;
};

// `waitForHeld`: a file that another program holds is waited for, with a line on the screen.
ConfigLook lookAtConfigNow(bool waitForHeld) {
    std::string bytes;
    files::Code code = waitForHeld ? readConfigNow(bytes) : files::readWhole("config.js", bytes);
    ConfigLook look;
    if (code == 0) {
        look.bytes = std::move(bytes);
    } else if (!files::isMissing(code) && code != files::isDirectory) {
        look.code = code;
    }
    return look;
}

// What a person's save does with svar.txt: it is compared with config.js at the first look, unless
// the quiz came from it; a svar.txt of another quiz is then kept or replaced as the author says.
struct SvarChoice {
    bool compare = false;
    bool keep = false;
};

// One attempt at the save: its failure, or the config.js or svar.txt that stood in the way.
struct Attempt {
    std::optional<files::Failure> failure;
    bool configDiffers = false;
    ConfigLook config;                   // when it differs: what stands there now
    std::optional<OtherQuiz> otherSvar;  // svar.txt holds another quiz than config.js
};

// The quiz files and, for a person at a console, svar.txt, saved in the turn that has been
// taken, which ends with them.
Attempt saveTaken(const Quiz& quiz, const files::Watch& watch, AnswerLog* answersTo,
                  ConfigSeen* seen, bool keepSvar) {
    Attempt attempt;
    files::FollowingRename logRename;
    if (answersTo != nullptr) logRename = logRenameOnSave(*answersTo);
    attempt.failure = saveToFile(quiz, watch, logRename.from.empty() ? nullptr : &logRename);
    // svar.txt gets the answers of the saved quiz, not the lines as typed, so that it is the
    // quiz's own clean copy, to keep, to edit or to give back to the program.
    if (!attempt.failure && answersTo != nullptr) {
        endLogSaved(*answersTo, logRename, quizAnswers(quiz.quizTitle, quiz.qStore), watch,
                    keepSvar);
    }
    // A save that stopped part-way may have left config.js new (or, written in place, begun):
    // that is this run's, and no reason to ask at the second try.
    if (attempt.failure && seen != nullptr && seen->known) {
        ConfigLook left = lookAtConfigNow(false);
        if (left.code == 0) seen->bytes = std::move(left.bytes);
    }
    endSaveTurn();
    return attempt;
}

// The quiz files and, for a person at a console, svar.txt, in one turn of the folder's saves.
// Where the save looks at config.js, it is read once, inside the turn: svar.txt is compared with
// it (`svar`), and with `seen`, it is compared with what the run last saw there. No other run can
// save between the look and the save.
Attempt saveInTurn(const Quiz& quiz, const files::Watch& watch, AnswerLog* answersTo,
                   ConfigSeen* seen, SvarChoice& svar) {
    Attempt attempt;
    attempt.failure = beginSaveTurn(watch.notice);
    if (attempt.failure) return attempt;
    if (seen == nullptr && !svar.compare) return saveTaken(quiz, watch, answersTo, seen, svar.keep);
    // Waited for while another program holds it where the quiz came from it, or from beside it.
    ConfigLook now = lookAtConfigNow(seen != nullptr);
    if (svar.compare) {
        attempt.otherSvar =
            otherQuizInSvar(configAnswers(now.code == 0 ? now.bytes : std::nullopt));
        svar.compare = false;  // once for the save, as the author answers for it once
    }
    if (!attempt.otherSvar && seen != nullptr) {
        if (!seen->known && now.code == 0) {
            seen->bytes = std::move(now.bytes);
            seen->known = true;
        } else if (seen->known && (now.code != 0 || now.bytes != seen->bytes)) {
            attempt.configDiffers = true;
            attempt.config = std::move(now);
        }
    }
    if (!attempt.otherSvar && !attempt.configDiffers) {
        return saveTaken(quiz, watch, answersTo, seen, svar.keep);
    }
    // The author is asked outside the turn, which another run may want meanwhile.
    endSaveTurn();
    return attempt;
}

// config.js is not what the run last saw there (another run or program saved it since), or it
// cannot be read, so that nobody can tell. Says so and asks whether to replace it all the same.
YesNo mayReplaceConfig(LineReader& in, const ConfigLook& now) {
    blank();
    if (now.code == 0) {
        say(now.bytes ? "config.js er endret siden quizen ble åpnet."
                      : "config.js er borte siden quizen ble åpnet.");
    } else {
        put("config.js ");
        put(whyUnread(now.code));
        say(", så jeg kan ikke se om den er endret siden quizen ble åpnet.");
    }
    return askYesNo(in, "Lagre denne quizen i config.js likevel? (j/n): ");
}

// svar.txt holds another quiz than config.js: the teacher corrected it by hand, or it belongs
// to another quiz. Says so and asks whether the save is to replace it.
YesNo mayReplaceSvar(LineReader& in, const OtherQuiz& other) {
    blank();
    put("svar.txt holder en annen quiz enn config.js: ");
    putCleaned(namedQuiz(other));  // a title from a file
    say(".");
    return askYesNo(in,
                    "Erstatte svar.txt med svarene til quizen du lagrer? (j/n; n beholder "
                    "svar.txt og legger svarene i en svar-lagret-fil): ");
}

}  // namespace

void lookAtConfig(ConfigSeen& seen) {
    ConfigLook look = lookAtConfigNow(true);
    seen.known = look.code == 0;
    seen.bytes = std::move(look.bytes);
}

SaveEnd saveQuiz(LineReader& in, const Quiz& quiz, ShowError showError, AnswerLog* answersTo,
                 ConfigSeen* seen) {
    bool person = in.console.person();
    if (!person) seen = nullptr;  // nobody to ask
    // A svar.txt of another quiz is never replaced unseen; one that the quiz came from is its own.
    SvarChoice svar;
    svar.compare = person && answersTo != nullptr && !answersTo->fromSvar;
    files::Watch watch{person ? sayWaiting : nullptr, in.console.input};
    for (;;) {
        Attempt attempt = saveInTurn(quiz, watch, answersTo, seen, svar);
        if (attempt.otherSvar) {
            YesNo replace = mayReplaceSvar(in, *attempt.otherSvar);
            if (replace == YesNo::ended) {
                blank();
                say("Ingenting er lagret: config.js og bildeliste.txt er som før.");
                return SaveEnd::failed;
            }
            svar.keep = replace == YesNo::no;
            continue;
        }
        YesNo again = YesNo::yes;
        if (attempt.configDiffers) {
            again = mayReplaceConfig(in, attempt.config);
            // What the author agreed to replace: the next attempt checks that it still is. One
            // that could not be read is taken as it stands then.
            if (again == YesNo::yes) {
                seen->known = attempt.config.code == 0;
                seen->bytes = std::move(attempt.config.bytes);
            }
        } else {
            if (!attempt.failure) return SaveEnd::saved;
            const files::Failure& failure = *attempt.failure;
            showError(saveFailureText(failure));
            if (!person || failure.code == files::stopped) return SaveEnd::failed;
            // What was typed while the save worked or waited (an Enter pressed because nothing
            // seemed to happen) answers nothing: it is dropped before the question is shown.
            dropTypedAhead(in);
            again = askYesNo(in, "Prøv igjen? (j/n): ");
        }
        if (again == YesNo::yes) continue;
        if (again == YesNo::ended) blank();  // the question stays unanswered on its line
        bool split = attempt.failure && attempt.failure->split;
        say(split ? "config.js er ny, men bildeliste.txt er den gamle: de hører ikke sammen."
                  : "Ingenting er lagret: config.js og bildeliste.txt er som før.");
        return again == YesNo::no ? SaveEnd::declined : SaveEnd::failed;
    }
}

void sayFarewell(LineReader& in) {
    if (in.console.person()) offerPage(in);
    // Where the files went: a file given from another folder is saved in its folder.
    if (in.console.person()) {
        put("Filene er lagret i mappen ");
        put(files::currentFolder());
        say(".");
    }
    say("Spørsmålene er lagret. Ha det bra.");
    waitForEnter(&in);
}

std::string saveFailureText(const files::Failure& failure) {
    if (failure.code == files::stopped) {
        return "Lagringen ble avbrutt. Ingenting er lagret: config.js og bildeliste.txt er som "
               "før.";
    }
    std::string text = files::failureText(failure.operation, failure.file, failure.code);
    // The one outcome in which the pair does not belong together: the teacher must know.
    if (failure.split) text.append(" (config.js er ny, men bildeliste.txt er den gamle)");
    return text;
}

void waitForEnter(LineReader* in, std::string_view before) {
    std::string prompt(before);
    prompt.append(pressEnter);
    if (in == nullptr) {
        waitInOwnWindow(prompt);
        return;
    }
    put(prompt);
    std::string_view answer;
    readLine(*in, answer);
}
