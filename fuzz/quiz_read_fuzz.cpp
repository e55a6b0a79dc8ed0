// Reading config.js back over arbitrary bytes: no crash and no hang, and a file that is accepted
// is one that the program could have made: its records render to the same bytes (to the same
// lines, where it had CR LF), and their answers, given to the dialogue, save that config.js.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "console/output.h"
#include "console/streams_memory.h"
#include "dialogue/interview.h"
#include "files/files_memory.h"
#include "model/quiz.h"
#include "quiz_file/quiz_answers.h"
#include "quiz_file/read_quiz.h"
#include "quiz_file/render.h"

namespace {

// The file as the rendering would have written it: every CR before a line feed dropped.
std::string withLineFeeds(std::string_view file) {
    std::string lines;
    for (size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
        lines.push_back(file[i]);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view file(reinterpret_cast<const char*>(data), size);
    Quiz quiz;
    resetQuiz(quiz);  // what the input before kept is freed
    QuizRead read = readQuiz(file, quiz);
    FUZZ_CHECK(read.error.empty() == (read.errorLine == 0), "an error names its line");
    FUZZ_CHECK(read.error.empty() == read.plain.empty(), "an error has its plain words");
    if (!read.error.empty()) return 0;

    std::string rendered;
    renderHeader(rendered, quiz.quizTitle);
    for (const quizSpm& q : quiz.qStore) {
        FUZZ_CHECK(renderQuestion(rendered, q), "a question read back is of a known kind");
        rendered.push_back('\n');
    }
    FUZZ_CHECK(rendered == withLineFeeds(file), "what is read renders to the same lines");

    std::string answers = quizAnswers(quiz.quizTitle, quiz.qStore);
    memoryFiles().clear();
    useMemoryInput(answers, 4096);
    Quiz replayed;
    RunEnd end = runInterview([](std::string_view) {}, {}, replayed);
    flushOutput();
    memoryOutput().clear();
    memoryErrors().clear();
    FUZZ_CHECK(end.status == 0, "the answers make a whole quiz");
    FUZZ_CHECK(memoryFiles()["config.js"] == rendered, "the answers save the same config.js");
    return 0;
}
