// Quoting and rendering over arbitrary bytes: every quoted text decodes back to its bytes, the
// header holds the title, and a question of any shape renders as one well-formed statement.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "model/quiz.h"
#include "quiz_file/render.h"
#include "render_check.h"

namespace {

// Lists are kept short so that the bytes go into their texts and values rather than length.
constexpr size_t longestList = 8;

Text someText(FuzzedDataProvider& bytes) {
    return keepText(bytes.ConsumeRandomLengthString(64));
}

List<Text> someTexts(FuzzedDataProvider& bytes) {
    std::vector<Text> items(bytes.ConsumeIntegralInRange<size_t>(0, longestList));
    for (Text& item : items)
        item = someText(bytes);
    return keepList(items);
}

List<int64_t> someIntegers(FuzzedDataProvider& bytes, size_t count) {
    std::vector<int64_t> items(count);
    for (int64_t& item : items)
        item = bytes.ConsumeIntegral<int64_t>();
    return keepList(items);
}

List<bool> someFlags(FuzzedDataProvider& bytes) {
    size_t count = bytes.ConsumeIntegralInRange<size_t>(0, longestList);
    bool flags[longestList];
    for (size_t i = 0; i < count; ++i)
        flags[i] = bytes.ConsumeBool();
    return keepList(std::span<const bool>(flags, count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);

    std::string quoted;
    jsText(quoted, all);
    checkQuoted(quoted, all);

    constexpr std::string_view titleStart = "let myTitle = ";
    constexpr std::string_view headerEnd = ";\nlet theQuestions = [];\n";
    std::string header;
    renderHeader(header, all);
    FUZZ_CHECK(header.starts_with(titleStart) && header.ends_with(headerEnd),
               "the header is the title line and the array line");
    checkQuoted(std::string_view(header).substr(
                    titleStart.size(), header.size() - titleStart.size() - headerEnd.size()),
                all);

    Quiz quiz;
    resetQuiz(quiz);  // what the input before kept is freed
    FuzzedDataProvider bytes(data, size);
    quizSpm q;
    switch (bytes.ConsumeIntegralInRange(0, 3)) {
        case 0:
            q.qType = keepText("s");
            break;
        case 1:
            q.qType = keepText("m");
            break;
        case 2:
            q.qType = keepText("t");
            break;
        default:
            q.qType = someText(bytes);
            break;
    }
    q.theQ = someText(bytes);
    q.alts = someTexts(bytes);
    q.answers = someFlags(bytes);
    // A text answer always has its one points value; the choice kinds' lists may be any length.
    q.points = someIntegers(
        bytes, q.qType == "t" ? 1 : bytes.ConsumeIntegralInRange<size_t>(0, longestList));
    q.rKomm = someText(bytes);
    q.fKomm = someText(bytes);
    q.pic = someText(bytes);
    q.apl = bytes.ConsumeIntegral<int64_t>();
    q.thresh = someIntegers(bytes, bytes.ConsumeIntegralInRange<size_t>(0, longestList));
    q.mKomm = someTexts(bytes);
    checkQuestionLine(q);
    return 0;
}
