/*
 * Renders a record or takes a quoted text, reads the result back with the strict script reader and
 * aborts through FUZZ_CHECK where it differs from what went in. For a question, the expected
 * arguments are built from the record as a tree of ScriptValue, the parsed ones form a second
 * tree, and the two are compared whole. The checks run from the outer shape inwards, as each later
 * step relies on the earlier ones having held.
 */
#include "render_check.h"

#include <string>
#include <vector>

#include "check.h"
#include "quiz_file/render.h"
#include "script_reader.h"

namespace {

using Kind = ScriptValue::Kind;

ScriptValue text(std::string_view bytes) {
    return {Kind::text, std::string(bytes), {}};
}
ScriptValue integer(int64_t value) {
    // Kept as decimal digits, so -5 is compared as "-5".
    return {Kind::integer, std::to_string(value), {}};
}
ScriptValue flag(bool value) {
    return {Kind::flag, value ? "true" : "false", {}};
}
template <class T, class Make>
ScriptValue list(std::span<const T> items, Make make) {
    ScriptValue value{Kind::list, {}, {}};
    for (const T& item : items)
        value.items.push_back(make(item));
    return value;
}
// The fixed element type lets a call pass {} for an empty list, from which the template could not
// deduce T.
ScriptValue texts(std::span<const Text> items) {
    return list(items, text);
}
ScriptValue integers(std::span<const int64_t> items) {
    return list(items, integer);
}
ScriptValue flags(std::span<const bool> items) {
    return list(items, flag);
}

// The arguments of Question for the record, in the order that the page's constructor takes them.
std::vector<ScriptValue> expectedArguments(const quizSpm& q) {
    if (q.qType == "t") {
        // first(1) below needs at least one element.
        FUZZ_CHECK(!q.points.empty(), "a text answer has its points");
        return {
            text(q.theQ),  texts({}),     text("text"), texts(q.alts), integers(q.points.first(1)),
            text(q.rKomm), text(q.fKomm), text(q.pic)};
    }
    bool single = q.qType == "s";
    std::vector<ScriptValue> arguments{text(q.theQ),
                                       texts(q.alts),
                                       text(single ? "single" : "multiple"),
                                       flags(q.answers),
                                       integers(q.points),
                                       text(single ? q.rKomm : ""),
                                       text(single ? q.fKomm : ""),
                                       text(q.pic),
                                       integer(q.apl)};
    // Single choice ends here with nine arguments; multiple choice has eleven.
    if (!single) {
        arguments.push_back(integers(q.thresh));
        arguments.push_back(texts(q.mKomm));
    }
    return arguments;
}

}  // namespace

void checkQuoted(std::string_view quoted, std::string_view bytes) {
    std::string decoded;
    // A copy, since readQuoted moves its view past what it reads.
    std::string_view rest = quoted;
    FUZZ_CHECK(readQuoted(rest, decoded), "a quoted text reads back");
    FUZZ_CHECK(rest.empty(), "a quoted text is one literal and nothing more");
    FUZZ_CHECK(decoded == bytes, "a quoted text decodes to the bytes it was made from");
}

void checkQuestionLine(const quizSpm& q) {
    // Text already in place shows whether rendering overwrites instead of appending.
    const std::string before = "earlier lines\n";
    std::string out = before;
    bool known = q.qType == "s" || q.qType == "m" || q.qType == "t";
    FUZZ_CHECK(renderQuestion(out, q) == known, "only the kinds s, m and t give a line");
    FUZZ_CHECK(out.starts_with(before), "rendering appends");
    std::string_view line = std::string_view(out).substr(before.size());
    if (!known) {
        FUZZ_CHECK(line.empty(), "an unknown kind appends nothing");
        return;
    }

    constexpr std::string_view start = "theQuestions.push(new Question(";
    constexpr std::string_view end = "));";
    FUZZ_CHECK(line.starts_with(start), "the line starts with the push of a new Question");
    FUZZ_CHECK(line.ends_with(end), "the line ends with \"));\"");
    FUZZ_CHECK(line.find('\n') == std::string_view::npos, "the line has no line feed");
    FUZZ_CHECK(bracketsBalance(line), "brackets balance outside the texts");

    std::string_view rest = line.substr(start.size());
    std::vector<ScriptValue> arguments;
    FUZZ_CHECK(readValues(rest, ')', arguments), "the arguments read back");
    // readValues stops before the ')' it was given, so all of "));" must still be there.
    FUZZ_CHECK(rest == end, "nothing stands between the arguments and the end");
    // Compares kinds, contents and order at every depth, so a missing or swapped argument fails.
    FUZZ_CHECK(arguments == expectedArguments(q), "the arguments are the record's fields");
}
