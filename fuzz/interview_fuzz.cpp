// The whole dialogue over arbitrary input, with the console and the files in memory.
//
// Input: byte 0 is the size of each read (0: all at once); byte 1 picks a file call that fails
// (its low bits, 1 to 8: that call of the save; anything else: none) and, with its high bit,
// a person at a console, who is offered the quiz in config.js to change in the editor's menu,
// and a second try of a save that failed; the rest is standard input. Whatever is typed, the
// dialogue must end without reading past the end of the input, leave a store whose every record
// renders, and leave both files as they were or both replaced whole, but for a picture list
// whose rename failed; a person's svar.txt is written only with them, and holds their answers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "check.h"
#include "console/output.h"
#include "console/streams_memory.h"
#include "dialogue/interview.h"
#include "files/files_memory.h"
#include "model/quiz.h"
#include "quiz_file/quiz_answers.h"
#include "quiz_file/render.h"
#include "render_check.h"

namespace {

const std::string oldConfig = "let myTitle = \"Forrige quiz\";\nlet theQuestions = [];\n";
const std::string oldPictures = "forrige.png\n";

// The record holds what the dialogue asks for its kind, and its lists have the lengths that the
// dialogue guarantees.
void checkRecord(const quizSpm& q) {
    if (q.qType == "s" || q.qType == "m") {
        FUZZ_CHECK(q.answers.size() == q.alts.size(), "one flag per alternative");
        FUZZ_CHECK(q.points.size() == q.alts.size(), "one points value per alternative");
    }
    if (q.qType == "s") {
        FUZZ_CHECK(q.thresh.empty() && q.mKomm.empty(), "single choice has no score levels");
        for (size_t i = 0; i < q.alts.size(); ++i) {
            if (!q.answers[i]) FUZZ_CHECK(q.points[i] == 0, "a wrong alternative gives 0");
        }
    } else if (q.qType == "m") {
        FUZZ_CHECK(!q.thresh.empty() && q.thresh[0] == 0, "the thresholds start at 0");
        FUZZ_CHECK(q.mKomm.size() == q.thresh.size(), "one comment per score level");
        FUZZ_CHECK(q.rKomm.empty() && q.fKomm.empty(),
                   "multiple choice has no right/wrong comment");
    } else if (q.qType == "t") {
        FUZZ_CHECK(q.points.size() == 1, "a text answer has one points value");
        FUZZ_CHECK(q.answers.empty() && q.thresh.empty() && q.mKomm.empty() && q.apl == 0,
                   "a text answer has no flags, thresholds or alternatives per line");
    } else {
        FUZZ_CHECK(q.theQ.empty() && q.alts.empty() && q.answers.empty() && q.points.empty() &&
                       q.rKomm.empty() && q.fKomm.empty() && q.pic.empty() && q.apl == 0 &&
                       q.thresh.empty() && q.mKomm.empty(),
                   "an unknown kind keeps only its kind answer");
    }
    checkQuestionLine(q);
}

std::string expectedConfig(const Quiz& quiz) {
    std::string text;
    renderHeader(text, quiz.quizTitle);
    for (const quizSpm& q : quiz.qStore) {
        if (renderQuestion(text, q)) text.push_back('\n');
    }
    return text;
}

std::string expectedPictures(const Quiz& quiz) {
    std::string text;
    for (const quizSpm& q : quiz.qStore) {
        text.append(q.pic);
        text.push_back('\n');
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t chunk = data[0] == 0 ? std::numeric_limits<size_t>::max() : data[0];
    size_t failingCall = (data[1] & 0x7F) <= 8 ? data[1] & 0x7F : 0;
    bool console = (data[1] & 0x80) != 0;
    std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    Quiz quiz;
    resetQuiz(quiz);  // what the input before kept is freed
    memoryFiles() = {{"config.js", oldConfig}, {"bildeliste.txt", oldPictures}};
    failMemoryFileCall(failingCall);
    useMemoryInput(input, chunk);
    memoryOutput().clear();
    memoryErrors().clear();

    RunStart start;
    start.console = {console, console};
    RunEnd end = runInterview([](std::string_view text) { memoryErrors().append(text) += '\n'; },
                              start, quiz);
    flushOutput();

    FUZZ_CHECK(!memoryInputReadAfterEnd(), "no read after the input has ended");
    FUZZ_CHECK(memoryReplacementsOpen() == 0, "no replacement is left half done");
    FUZZ_CHECK(end.status == 0 || end.status == 1, "the exit status is 0 or 1");
    const std::string& errors = memoryErrors();
    FUZZ_CHECK(end.status == 0 || !errors.empty(), "a failed run says why");
    FUZZ_CHECK(console || (end.status == 0) == errors.empty(),
               "without a console, only a failed run shows an error");
    FUZZ_CHECK(console || std::count(errors.begin(), errors.end(), '\n') <= 1,
               "without a console, one error line at most");
    // The last error line, without its line end (rfind gives npos, and npos + 1 is 0, for one
    // line).
    std::string_view lastError(errors);
    if (!lastError.empty()) lastError.remove_suffix(1);
    lastError = lastError.substr(lastError.rfind('\n') + 1);
    for (const quizSpm& q : quiz.qStore)
        checkRecord(q);

    const std::string& config = memoryFiles()["config.js"];
    const std::string& pictures = memoryFiles()["bildeliste.txt"];
    const std::string farewell = "Spørsmålene er lagret. Ha det bra.\nTrykk ENTER for å avslutte\n";
    bool saved = memoryOutput().ends_with(farewell);
    // A person may leave the editor's menu with the quiz of config.js unchanged in the store.
    FUZZ_CHECK(console || saved == (end.status == 0 && !quiz.qStore.empty()),
               "the farewell follows a saved quiz");
    FUZZ_CHECK(!saved || end.status == 0, "a saved quiz ends the run with status 0");
    auto answers = memoryFiles().find("svar.txt");
    if (answers != memoryFiles().end()) {
        FUZZ_CHECK(console && saved, "svar.txt is written only with a person's saved quiz");
        FUZZ_CHECK(answers->second == quizAnswers(quiz.quizTitle, quiz.qStore),
                   "svar.txt holds the answers of the saved quiz");
    } else {
        FUZZ_CHECK(!console || !saved ||
                       memoryOutput().find("svar.txt kunne ikke skrives") != std::string::npos,
                   "a person's saved quiz has its svar.txt, or the screen says why not");
    }
    FUZZ_CHECK(memoryFiles().size() == (answers == memoryFiles().end() ? 2 : 3),
               "only config.js, bildeliste.txt and svar.txt are written");
    if (saved) {
        FUZZ_CHECK(config == expectedConfig(quiz), "config.js holds the header and every line");
        FUZZ_CHECK(pictures == expectedPictures(quiz), "bildeliste.txt has a line per question");
    } else if (config != oldConfig) {
        FUZZ_CHECK(lastError.starts_with("write bildeliste.txt: ") &&
                       lastError.ends_with("(config.js er ny, men bildeliste.txt er den gamle)"),
                   "config.js is new alone only when it could not be put back, and says so");
        FUZZ_CHECK(config == expectedConfig(quiz), "a new config.js is whole");
        FUZZ_CHECK(pictures == oldPictures, "a picture list that failed keeps its old bytes");
    } else {
        FUZZ_CHECK(config == oldConfig && pictures == oldPictures,
                   "a run that saved nothing leaves both files as they were");
    }
    if (!console && end.status == 0 && quiz.qStore.empty()) {
        FUZZ_CHECK(memoryOutput().ends_with("Fortsette? (j/n): "),
                   "a declined run ends right after the first question");
    }
    return 0;
}
