/*
 * Parses the text of a quiz file, line by line, into a title and question records. readQuiz gives
 * each line its own Cursor, and a question line then passes two stages: readArguments parses the
 * call into a list of Value without knowing the kind of question, and single, multiple or
 * textAnswer picks the values out by position, checks them and fills the record. A failing step
 * returns false and leaves its message in the Cursor, where the first message wins. readQuiz stops
 * at the first line with a message and returns it with the line number.
 */
#include "output/read_quiz.h"

#include <cstdint>
#include <memory>

namespace {

// These four are matched byte for byte, spaces included, so a file with the same JavaScript
// meaning but other spacing is refused.
constexpr std::string_view titleStart = "let myTitle = ";
constexpr std::string_view arrayLine = "let theQuestions = [];";
// Takes both opening parentheses, of push and of Question, which is why questionEnd closes two.
constexpr std::string_view questionStart = "theQuestions.push(new Question(";
constexpr std::string_view questionEnd = "));";

// One argument of a Question call, as written: a quoted text, an integer, a flag or a list.
struct Value {
    // Says which of the fields below was filled in. A new Value counts as an empty text, so check
    // the type before using a field.
    enum Type { text, integer, flag, list } type = text;
    std::string bytes;  // text: the bytes, escapes undone
    int64_t number = 0;
    bool truth = false;
    std::vector<Value> items;  // list
};

// Reading one line; the first failure stops it and says what was wrong.
struct Cursor {
    // What is left of the line: a view into the text given to readQuiz, shortened from the front
    // as parts are taken.
    std::string_view rest;
    // Empty as long as nothing has failed; readQuiz tests this rather than the functions' return
    // values.
    std::string error;
};

// Always returns false, so a caller can record the message and give up in one statement. A later
// message never replaces an earlier one, which lets an outer function add a general message
// without hiding the precise one from within.
bool fail(Cursor& at, std::string what) {
    if (at.error.empty()) at.error = std::move(what);
    return false;
}

// Moves past the expected bytes only when all of them match. A mismatch leaves the cursor
// untouched and records no error, so callers can try one form after another.
bool take(Cursor& at, std::string_view expected) {
    if (!at.rest.starts_with(expected)) return false;
    at.rest.remove_prefix(expected.size());
    return true;
}

// Something else stands where `what` was expected, or the line has ended.
bool expected(Cursor& at, std::string_view what) {
    if (at.rest.empty()) return fail(at, "linjen slutter for tidlig");
    std::string text = "ventet ";
    text.append(what).append(", men fant «").append(at.rest.substr(0, 1)).append("»");
    return fail(at, text);
}

// Takes a quoted text and undoes its escapes. From "a\"b", 3 it appends a"b to `into` and leaves ,
// 3 in the cursor. The cursor moves only at the closing quote; until then `i` alone walks the
// line.
bool readText(Cursor& at, std::string& into) {
    if (!take(at, "\"")) return expected(at, "en tekst i anførselstegn");
    for (size_t i = 0; i < at.rest.size(); ++i) {
        char c = at.rest[i];
        if (c == '"') {
            at.rest.remove_prefix(i + 1);
            return true;
        }
        // A carriage return belonging to the line end has been removed by readQuiz already, so one
        // met here stands inside the text and must be written as an escape.
        if (c == '\r') return fail(at, "en tekst har et vognretur-tegn uten \\r");
        if (c != '\\') {
            into.push_back(c);
            continue;
        }
        // Steps on to the byte after the backslash. If the line ends there, this leaves the loop
        // for the error below instead of indexing past the end.
        if (++i == at.rest.size()) break;
        switch (at.rest[i]) {
            case '\\':
                into.push_back('\\');
                break;
            case '"':
                into.push_back('"');
                break;
            case 'n':
                into.push_back('\n');
                break;
            case 'r':
                into.push_back('\r');
                break;
            default:
                return fail(at, "ukjent escape «\\" + std::string(1, at.rest[i]) + "»");
        }
    }
    at.rest = {};
    return fail(at, "linjen slutter inne i en tekst");
}

// Takes a decimal integer in the one form accepted: 0, 7 and -12 pass, while 007 and -0 are
// refused.
bool readInteger(Cursor& at, int64_t& into) {
    bool negative = take(at, "-");
    size_t digits = 0;
    while (digits < at.rest.size() && at.rest[digits] >= '0' && at.rest[digits] <= '9')
        ++digits;
    if (digits == 0) return expected(at, "et tall");
    std::string_view number = at.rest.substr(0, digits);
    // As render.h writes them: no leading zero, and no minus sign before 0.
    if ((number.size() > 1 && number[0] == '0') || (negative && number == "0")) {
        return fail(at, "tallet " + std::string(negative ? "-" : "") + std::string(number) +
                            " er ikke skrevet slik programmet skriver tall");
    }
    // Built as a negative number, which has room for the smallest value too.
    int64_t value = 0;
    for (char c : number) {
        int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With -922337203685477580
        // gathered so far, digit 8 passes and gives exactly INT64_MIN, but for digit 9 the bound
        // is -922337203685477579 and the number is refused.
        if (value < (INT64_MIN + digit) / 10) return fail(at, "et tall er større enn 64 bit");
        value = value * 10 - digit;
    }
    if (!negative) {
        // INT64_MIN has no positive counterpart, so 9223372036854775808 is accepted only with a
        // minus sign.
        if (value == INT64_MIN) return fail(at, "et tall er større enn 64 bit");
        value = -value;
    }
    into = value;
    at.rest.remove_prefix(digits);
    return true;
}

// Declared ahead because readList and readValue call each other: a list's items are values, which
// may be lists.
bool readValue(Cursor& at, Value& into);

// Expects readValue to have taken the opening bracket. An empty list is accepted only as [],
// because after a comma another value must follow: [1, ] fails in readValue.
bool readList(Cursor& at, Value& into) {
    into.type = Value::list;
    if (take(at, "]")) return true;
    for (;;) {
        into.items.emplace_back();
        if (!readValue(at, into.items.back())) return false;
        if (take(at, "]")) return true;
        if (!take(at, ", ")) return expected(at, "«, » eller «]»");
    }
}

// Chooses the type from the first bytes. Whatever is not a quote, a bracket or a flag is tried as
// an integer, so an unknown word is reported as a missing number.
bool readValue(Cursor& at, Value& into) {
    if (at.rest.starts_with("\"")) {
        into.type = Value::text;
        return readText(at, into.bytes);
    }
    if (take(at, "[")) return readList(at, into);
    for (bool truth : {true, false}) {
        if (take(at, truth ? "true" : "false")) {
            into.type = Value::flag;
            into.truth = truth;
            return true;
        }
    }
    into.type = Value::integer;
    return readInteger(at, into.number);
}

// The arguments of one Question call, up to and with its "));".
bool readArguments(Cursor& at, std::vector<Value>& arguments) {
    for (;;) {
        arguments.emplace_back();
        if (!readValue(at, arguments.back())) return false;
        // Tried before the comma, and nothing may follow it on the line, not even a space.
        if (take(at, questionEnd)) {
            if (!at.rest.empty()) return fail(at, "noe står etter «));»");
            return true;
        }
        if (at.rest.empty() || at.rest.starts_with(")")) {
            return fail(at, "mangler «));» på slutten");
        }
        if (!take(at, ", ")) return expected(at, "«, »");
    }
}

// --- From the values to a record ---------------------------------------------------------------

// Every text of the quiz came from one answer line, which the reader takes with its line end
// within its limit: one that cannot have been typed is not the dialogue's.
bool checkText(Cursor& at, const std::string& text) {
    // The line was cut at its line feed, so a line feed in a text can only come from the escape
    // \n, which readText accepts and this refuses.
    if (text.find('\n') != std::string::npos) return fail(at, "en tekst har et linjeskift");
    if (!fitsAnswerLine(text)) return fail(at, "en tekst er lengre enn en svarlinje kan være");
    return true;
}

bool asText(Cursor& at, const Value& value, Text& into) {
    if (value.type != Value::text) return fail(at, "ventet en tekst");
    if (!checkText(at, value.bytes)) return false;
    into = keepText(value.bytes);
    return true;
}

bool asInteger(Cursor& at, const Value& value, int64_t& into) {
    if (value.type != Value::integer) return fail(at, "ventet et tall");
    into = value.number;
    return true;
}

// A list of texts. The alternatives, or the accepted answers (`alternatives`), cannot be a lone
// period: that ends their list in the dialogue.
bool asTexts(Cursor& at, const Value& value, List<Text>& into, bool alternatives = false) {
    if (value.type != Value::list) return fail(at, "ventet en liste med tekster");
    std::vector<Text> texts;
    for (const Value& item : value.items) {
        Text text;
        if (!asText(at, item, text)) return false;
        // Single and text questions and multiple choice pass true here; the comments per points
        // level do not, so a lone period is allowed there.
        if (alternatives && text == ".") return fail(at, "et alternativ kan ikke være bare «.»");
        texts.push_back(text);
    }
    into = keepList(texts);
    return true;
}

bool asIntegers(Cursor& at, const Value& value, List<int64_t>& into) {
    if (value.type != Value::list) return fail(at, "ventet en liste med tall");
    std::vector<int64_t> numbers;
    for (const Value& item : value.items) {
        if (item.type != Value::integer) return fail(at, "ventet en liste med tall");
        numbers.push_back(item.number);
    }
    into = keepList(numbers);
    return true;
}

bool asFlags(Cursor& at, const Value& value, List<bool>& into) {
    if (value.type != Value::list) return fail(at, "ventet en liste med true og false");
    // Not a vector<bool>: that one has no array of bool to keep.
    std::unique_ptr<bool[]> flags = std::make_unique<bool[]>(value.items.size());
    for (size_t i = 0; i < value.items.size(); ++i) {
        if (value.items[i].type != Value::flag) {
            return fail(at, "ventet en liste med true og false");
        }
        flags[i] = value.items[i].truth;
    }
    into = keepList(List<bool>(flags.get(), value.items.size()));
    return true;
}

bool isEmptyText(const Value& value) {
    return value.type == Value::text && value.bytes.empty();
}

// The right/wrong flags and the points of a choice question, one of each per alternative.
bool checkChoices(Cursor& at, const quizSpm& q) {
    // The loop over alternatives in single indexes all three lists with one counter and relies on
    // these equal sizes.
    if (q.answers.size() != q.alts.size()) {
        return fail(at, "antall riktig/feil passer ikke med antall alternativer");
    }
    if (q.points.size() != q.alts.size()) {
        return fail(at, "antall poeng passer ikke med antall alternativer");
    }
    return true;
}

// A kind's Question call has a fixed number of arguments.
bool hasArguments(Cursor& at, const std::vector<Value>& a, size_t count) {
    if (a.size() == count) return true;
    std::string text = "feil antall argumenter (";
    text.append(std::to_string(a.size())).append(", ventet ").append(std::to_string(count));
    return fail(at, text.append(")"));
}

bool single(Cursor& at, const std::vector<Value>& a, quizSpm& q) {
    // Must come before any a[...] below, since the indexes are not checked again. a[2] is skipped:
    // readQuestion has used it to choose the kind.
    if (!hasArguments(at, a, 9)) return false;
    q.qType = "s";
    // The order matters: || stops at the first failure, and checkChoices needs the alternatives,
    // flags and points already in place.
    if (!asText(at, a[0], q.theQ) || !asTexts(at, a[1], q.alts, true) ||
        !asFlags(at, a[3], q.answers) || !asIntegers(at, a[4], q.points) || !checkChoices(at, q) ||
        !asText(at, a[5], q.rKomm) || !asText(at, a[6], q.fKomm) || !asText(at, a[7], q.pic) ||
        !asInteger(at, a[8], q.apl)) {
        return false;
    }
    // The dialogue asks points only for the right alternatives; a wrong one gives 0.
    for (size_t i = 0; i < q.alts.size(); ++i) {
        if (!q.answers[i] && q.points[i] != 0) return fail(at, "poeng på et feil alternativ");
    }
    return true;
}

// Takes the same first five arguments as single, but lets a wrong alternative carry points other
// than 0.
bool multiple(Cursor& at, const std::vector<Value>& a, quizSpm& q) {
    if (!hasArguments(at, a, 11)) return false;
    q.qType = "m";
    if (!asText(at, a[0], q.theQ) || !asTexts(at, a[1], q.alts, true) ||
        !asFlags(at, a[3], q.answers) || !asIntegers(at, a[4], q.points) || !checkChoices(at, q)) {
        return false;
    }
    if (!isEmptyText(a[5]) || !isEmptyText(a[6])) {
        return fail(at, "et flervalgsspørsmål har ingen kommentarer for riktig og feil svar");
    }
    if (!asText(at, a[7], q.pic) || !asInteger(at, a[8], q.apl) ||
        !asIntegers(at, a[9], q.thresh) || !asTexts(at, a[10], q.mKomm)) {
        return false;
    }
    // The empty test guards thresh[0]. Each threshold has its own comment, so thresholds 0, 5 and
    // 10 need exactly three texts in mKomm.
    if (q.thresh.empty() || q.thresh[0] != 0) return fail(at, "grenseverdiene begynner ikke med 0");
    if (q.mKomm.size() != q.thresh.size()) {
        return fail(at, "antall poengnivå-kommentarer passer ikke med grenseverdiene");
    }
    return true;
}

// The accepted answers stand fourth, where the choice questions have their flags, and go into
// q.alts. q.answers and q.apl are not set here.
bool textAnswer(Cursor& at, const std::vector<Value>& a, quizSpm& q) {
    if (!hasArguments(at, a, 8)) return false;
    q.qType = "t";
    if (a[1].type != Value::list || !a[1].items.empty()) {
        return fail(at, "et tekstsvar-spørsmål har [] der alternativene står");
    }
    if (!asText(at, a[0], q.theQ) || !asTexts(at, a[3], q.alts, true) ||
        !asIntegers(at, a[4], q.points)) {
        return false;
    }
    if (q.points.size() != 1) return fail(at, "et tekstsvar-spørsmål har nøyaktig ett poengtall");
    return asText(at, a[5], q.rKomm) && asText(at, a[6], q.fKomm) && asText(at, a[7], q.pic);
}

bool readQuestion(Cursor& at, quizSpm& q) {
    if (!take(at, questionStart)) return fail(at, "ukjent linje");
    std::vector<Value> arguments;
    if (!readArguments(at, arguments)) return false;
    // The kind must be known before the argument count can be checked, so this makes sure only
    // that a[2] exists and is a text.
    if (arguments.size() < 3 || arguments[2].type != Value::text) {
        return fail(at, "mangler spørsmålstypen («single», «multiple» eller «text»)");
    }
    const std::string& kind = arguments[2].bytes;
    if (kind == "single") return single(at, arguments, q);
    if (kind == "multiple") return multiple(at, arguments, q);
    if (kind == "text") return textAnswer(at, arguments, q);
    return fail(at, "ukjent spørsmålstype «" + kind + "»");
}

bool readTitle(Cursor& at, Text& title) {
    std::string bytes;
    // If readText failed, its own message stays and this general one is dropped; it shows only
    // when the line does not start as a title.
    if (!take(at, titleStart) || !readText(at, bytes)) return fail(at, "ukjent linje");
    if (!take(at, ";") || !at.rest.empty()) return fail(at, "mangler «;» etter tittelen");
    if (!checkText(at, bytes)) return false;
    title = keepText(bytes);
    return true;
}

}  // namespace

// Looks at the opening bytes alone, so a text that passes may still be refused by readQuiz.
bool isQuizFile(std::string_view text) {
    return text.starts_with(titleStart);
}

// Questions read before a failing line stay in the result, so a caller must look at `error` before
// using them.
QuizRead readQuiz(std::string_view text) {
    QuizRead quiz;
    size_t number = 0;
    while (!text.empty()) {
        ++number;
        size_t feed = text.find('\n');
        Cursor at;
        if (feed == std::string_view::npos) {
            at.rest = text;
            text = {};
            // A last line without its line feed is refused unparsed, even if it looks complete, as
            // it may have been cut short.
            fail(at, "linjen slutter uten linjeskift");
        } else {
            at.rest = text.substr(0, feed);
            text.remove_prefix(feed + 1);
            if (at.rest.ends_with('\r')) at.rest.remove_suffix(1);
        }
        if (at.error.empty()) {
            if (number == 1) {
                readTitle(at, quiz.title);
            } else if (number == 2) {
                if (at.rest != arrayLine) fail(at, "ventet «let theQuestions = [];»");
            } else {
                quizSpm question;
                // A record is added only when its whole line was accepted, so a half-filled one
                // never reaches the result.
                if (readQuestion(at, question)) quiz.questions.push_back(question);
            }
        }
        if (!at.error.empty()) {
            quiz.errorLine = number;
            quiz.error = std::move(at.error);
            return quiz;
        }
    }
    // Reports the first line that is absent: 1 for an empty text, 2 when only the title is there.
    // Two header lines without questions are accepted.
    if (number < 2) {
        quiz.errorLine = number + 1;
        quiz.error = "fila slutter før «let theQuestions = [];»";
    }
    return quiz;
}
