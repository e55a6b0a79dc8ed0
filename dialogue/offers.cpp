#include "dialogue/offers.h"

#include <string>
#include <vector>

#include "console/answer_log.h"
#include "console/output.h"
#include "dialogue/answers.h"
#include "dialogue/config_now.h"
#include "dialogue/overview.h"
#include "dialogue/quiz_answers.h"
#include "model/quiz.h"
#include "output/files.h"
#include "output/read_quiz.h"

namespace {

// An unfinished log as the offer shows it.
struct Unfinished {
    std::string name;
    std::string bytes;
    std::string title;
    size_t questions = 0;  // finished ones
};

// "15.12.2026 kl. 14.32", from the name "svar-uferdig-2026-12-15-1432(-N).txt".
std::string startedAt(std::string_view name) {
    std::string_view stamp = name.substr(std::string_view("svar-uferdig-").size(), 15);
    std::string text;
    text.append(stamp.substr(8, 2)).append(".").append(stamp.substr(5, 2)).append(".");
    text.append(stamp.substr(0, 4)).append(" kl. ").append(stamp.substr(11, 2)).append(".");
    return text.append(stamp.substr(13, 2));
}

// Reads the log unseen, as a resumed run would, for its title and how many questions it holds.
// Returns false for a log that holds nothing beyond the consent and the title: no quiz to go on
// with.
bool look(Unfinished& log) {
    if (files::readWhole(log.name, log.bytes) != 0) return false;
    LineReader in;
    in.fromFile = true;
    in.fileBytes = log.bytes;
    in.dropCutLine = endsInsideLine(log.bytes);
    replayUnseen(in);
    log.title = quizTitle;
    log.questions = qStore.size();
    resetQuiz();
    return in.fileLine > 2;
}

std::string described(const Unfinished& log) {
    std::string text = "«";
    text.append(shortened(log.title, 40)).append("», ").append(std::to_string(log.questions));
    return text.append(" spørsmål, startet ").append(startedAt(log.name));
}

void take(RunStart& start, std::string name, std::string bytes) {
    start.answerFile = std::move(name);
    start.answerBytes = std::move(bytes);
}

// Asks for one of `count` numbers, or n. Returns 0 for n, -1 when the input ended.
int askWhich(LineReader& in, size_t count) {
    for (;;) {
        put("Skriv nummeret på den du vil fortsette med, eller n for en ny quiz: ");
        std::string_view answer;
        if (!readLine(in, answer)) return -1;
        if (matches(answer, 'n')) return 0;
        if (isNumber(answer) && answer[0] != '-' && answer[0] != '+') {
            int64_t chosen = parseNumber(answer);
            if (chosen >= 1 && static_cast<size_t>(chosen) <= count)
                return static_cast<int>(chosen);
        }
        blank();
        put("Vennligst svar med et nummer fra 1 til ");
        putNumber(static_cast<int64_t>(count));
        say(", eller n");
        blank();
    }
}

Offered offerUnfinished(LineReader& in, RunStart& start) {
    std::vector<Unfinished> logs;
    for (std::string& name :
         unfinishedNewestFirst(files::findFiles("svar-uferdig-", ".txt"), files::namesIgnoreCase)) {
        Unfinished log;
        log.name = std::move(name);
        if (look(log)) logs.push_back(std::move(log));
    }
    if (logs.empty()) return Offered::nothing;
    size_t chosen = 1;
    if (logs.size() == 1) {
        std::string question = "Svarene fra en quiz som ikke ble ferdig (";
        question.append(described(logs[0])).append(") ligger i ").append(logs[0].name);
        YesNo yes = askYesNo(in, question.append(". Fortsette der du slapp? (j/n): "));
        if (yes == YesNo::ended) return Offered::ended;
        if (yes == YesNo::no) return Offered::nothing;
    } else {
        say("Svarene fra quizer som ikke ble ferdige, ligger i disse filene (den nyeste først):");
        for (size_t i = 0; i < logs.size(); ++i) {
            put("  ");
            putNumber(static_cast<int64_t>(i + 1));
            put(". ");
            put(described(logs[i]));
            put(" (");
            put(logs[i].name);
            say(")");
        }
        int which = askWhich(in, logs.size());
        if (which < 0) return Offered::ended;
        if (which == 0) return Offered::nothing;
        chosen = static_cast<size_t>(which);
    }
    Unfinished& log = logs[chosen - 1];
    take(start, std::move(log.name), std::move(log.bytes));
    return Offered::taken;
}

Offered offerConfig(LineReader& in, RunStart& start) {
    if (!files::isFile("config.js")) return Offered::nothing;
    std::string bytes;
    if (files::Code code = readConfigNow(bytes)) {
        put("config.js i denne mappen ");
        put(whyUnread(code));
        say(", og kan ikke åpnes for endring.");
        return Offered::nothing;
    }
    // What the quiz is read from, as it stands on the disk: another run may save a quiz there
    // while the question waits, and the save must see that.
    std::string onDisk = bytes;
    readAtConsole("config.js", bytes);
    std::string text = textOfFile(bytes);
    QuizRead quiz = readQuiz(text);
    if (!quiz.error.empty()) {
        put("config.js i denne mappen kan ikke åpnes for endring (linje ");
        putNumber(static_cast<int64_t>(quiz.errorLine));
        put(": ");
        put(quiz.error);
        say(").");
        resetQuiz();
        return Offered::nothing;
    }
    std::string question = "I denne mappen ligger quizen «";
    question.append(shortened(quiz.title, 40)).append("» (");
    question.append(std::to_string(quiz.questions.size()))
        .append(" spørsmål). Vil du endre den? (j/n): ");
    std::string answers = quizAnswers(quiz.title, quiz.questions);
    resetQuiz();
    YesNo yes = askYesNo(in, question);
    if (yes == YesNo::ended) return Offered::ended;
    if (yes == YesNo::no) return Offered::nothing;
    take(start, "config.js", std::move(answers));
    start.configRead = std::move(onDisk);
    return Offered::taken;
}

}  // namespace

Offered offerToGoOn(LineReader& in, RunStart& start) {
    Offered offered = offerUnfinished(in, start);
    if (offered != Offered::nothing) return offered;
    return offerConfig(in, start);
}
