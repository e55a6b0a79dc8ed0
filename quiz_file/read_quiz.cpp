/*
 * Parses the text of a config.js line by line, in exactly the spelling that the program writes,
 * and fills a Quiz from it. readQuiz cuts out each line and hands it on in a Cursor: readTitle
 * takes the first, a plain comparison the second and readQuestion the rest. A question is first
 * read into general Values; then single, multiple or textAnswer checks them and fills the record.
 * A step that fails leaves its messages in the Cursor and returns false, so calls can be chained
 * with || and stop at the first error.
 */
#include "quiz_file/read_quiz.h"

#include <cstdint>
#include <memory>

#include "text/answer_lines.h"
#include "text/decimal.h"

namespace {

// These four are compared byte for byte, spaces included: a line with other spacing is refused
// even where JavaScript would accept it.
constexpr std::string_view titleStart = "let myTitle = ";
constexpr std::string_view arrayLine = "let theQuestions = [];";
constexpr std::string_view questionStart = "theQuestions.push(new Question(";
constexpr std::string_view questionEnd = "));";

// One argument of a Question call, as written: a quoted text, an integer, a flag or a list.
struct Value {
    // Tells which of the fields below was filled; the others keep their defaults. Look at it
    // before using a field, since a number 0 and an empty text also look like untouched fields.
    enum Type { text, integer, flag, list } type = text;
    std::string bytes;  // text: the bytes, escapes undone
    int64_t number = 0;
    bool truth = false;
    std::vector<Value> items;  // list
};

// Reading one line; the first failure stops it and says what was wrong, in the error line's few
// words and in the plain words of a message to the author.
struct Cursor {
    // The unread part of the line, which shrinks from the front as things are taken. It is a view
    // into the text given to readQuiz and owns nothing.
    std::string_view rest;
    // Empty as long as nothing has failed. readQuiz judges a line by this field, so a step that
    // gives up has to set it through fail.
    std::string error;
    std::string plain;
};

// The first message wins and later ones are dropped. A caller may therefore fail again with a more
// general message after a step that has already reported a precise one, as readTitle does after
// readText. The result is false in either case, so that a step can write "return fail(...)".
bool fail(Cursor& at, std::string what, std::string plain) {
    if (at.error.empty()) {
        at.error = std::move(what);
        at.plain = std::move(plain);
    }
    return false;
}

// What an author who typed a straight quotation mark inside a text is told: the reader sees the
// text end there, and the rest of it where a comma or the line's end should stand.
constexpr std::string_view quoteInText =
    "Et anførselstegn (\") inne i en tekst avslutter teksten. Skriv «» eller \\\" i stedet.";

// Moves the cursor only when all of `expected` stands there. After a false the line is untouched,
// and the next possibility can be tried from the same place.
bool take(Cursor& at, std::string_view expected) {
    if (!at.rest.starts_with(expected)) return false;
    at.rest.remove_prefix(expected.size());
    return true;
}

// "«x»": what stands first in the rest of the line, a byte for the error line, or a whole
// character (`whole`) for the author's eyes.
std::string found(const Cursor& at, bool whole) {
    size_t length = 1;
    if (whole) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. For "å", the bytes C3 A5, the
        // length grows from 1 to 2, so the author sees the letter and not half of it.
        while (length < at.rest.size() && (at.rest[length] & 0xC0) == 0x80)
            ++length;
    }
    std::string text = "«";
    return text.append(at.rest.substr(0, length)).append("»");
}

// Something else stands where `what` was expected, or the line has ended. `plain` says what
// belongs there; it is followed by what stands there instead.
bool expected(Cursor& at, std::string_view what, std::string_view plain) {
    // At the end of the line there is no character to show, so this case needs a message of its
    // own.
    if (at.rest.empty()) {
        return fail(at, "linjen slutter for tidlig",
                    "Linjen slutter midt i spørsmålet: resten av den mangler, med «));» på "
                    "slutten.");
    }
    std::string text = "ventet ";
    std::string words(plain);
    return fail(at, text.append(what).append(", men fant ").append(found(at, false)),
                words.append(", men her står ").append(found(at, true)).append("."));
}

// After a value, something other than `what`: after a text, that is most likely a quotation
// mark inside it that ended it too soon.
bool expectedAfter(Cursor& at, const Value& value, std::string_view what, std::string_view plain) {
    // In ["A" B", "C"] the text ends after A, and a space stands where the comma belongs: the
    // stray quotation mark gets the blame. At the line's end, or after a number, a flag or a list,
    // the general message fits better.
    if (value.type != Value::text || at.rest.empty()) return expected(at, what, plain);
    std::string text = "ventet ";
    return fail(at, text.append(what).append(", men fant ").append(found(at, false)),
                std::string(quoteInText));
}

// Undoes the escapes and leaves the cursor just after the closing quotation mark. Other bytes are
// copied as they are, so UTF-8 passes through unchanged. The bytes are appended to `into`, which
// must therefore be empty at the start; after a failure it may hold the first part of the text.
bool readText(Cursor& at, std::string& into) {
    if (!take(at, "\"")) {
        return expected(at, "en tekst i anførselstegn",
                        "Her skal det stå en tekst i anførselstegn (\"…\")");
    }
    for (size_t i = 0; i < at.rest.size(); ++i) {
        char c = at.rest[i];
        // An escaped quotation mark does not get here, for the escape step below moves past it: in
        // a\"b" the text ends at the second mark and becomes a"b.
        if (c == '"') {
            at.rest.remove_prefix(i + 1);
            return true;
        }
        // readQuiz has already removed one CR before the line feed, so this one belongs to the
        // line itself.
        if (c == '\r') {
            return fail(at, "en tekst har et vognretur-tegn uten \\r",
                        "En tekst har et usynlig vognretur-tegn. Slett det, eller skriv \\r der.");
        }
        if (c != '\\') {
            into.push_back(c);
            continue;
        }
        // A backslash as the last byte has nothing to escape. Leaving the loop gives the error for
        // a text that is not closed, and keeps the switch from reading past the end.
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
            default: {
                std::string escape = "«\\" + std::string(1, at.rest[i]) + "»";
                return fail(at, "ukjent escape " + escape,
                            escape +
                                " i en tekst: en omvendt skråstrek (\\) skrives \\\\ i en "
                                "tekst.");
            }
        }
    }
    at.rest = {};
    return fail(at, "linjen slutter inne i en tekst",
                "En tekst mangler anførselstegnet (\") på slutten.");
}

bool tooLarge(Cursor& at) {
    return fail(at, "et tall er større enn 64 bit",
                "Et tall er for stort: det største programmet tar, er 9223372036854775807.");
}

// Accepts one spelling for each number, so 05 and -0 are refused although JavaScript may read
// them. `into` is set only when the whole number is good.
bool readInteger(Cursor& at, int64_t& into) {
    bool negative = take(at, "-");
    size_t digits = 0;
    while (digits < at.rest.size() && at.rest[digits] >= '0' && at.rest[digits] <= '9')
        ++digits;
    // A lone minus sign ends up here, and so does anything that readValue could not recognise as
    // another type.
    if (digits == 0) return expected(at, "et tall", "Her skal det stå et tall");
    std::string_view number = at.rest.substr(0, digits);
    // As render.h writes them: no leading zero, and no minus sign before 0.
    if ((number.size() > 1 && number[0] == '0') || (negative && number == "0")) {
        std::string written = negative ? "-" : "";
        written.append(number);
        std::string text = "tallet ", plain = "Tallet ";
        text.append(written).append(" er ikke skrevet slik programmet skriver tall");
        plain.append(written).append(number == "0" ? " skrives 0." : " skrives uten 0 foran.");
        return fail(at, text, plain);
    }
    // Built as a negative number, which has room for the smallest value too.
    int64_t value = 0;
    for (char c : number) {
        int digit = c - '0';
        // Asks before the multiplication whether value * 10 - digit still fits. With value
        // -922337203685477580, digit 8 gives that same limit, so the step is allowed and reaches
        // INT64_MIN exactly; digit 9 moves the limit to -922337203685477579, and the number is too
        // large.
        if (value < (INT64_MIN + digit) / 10) return tooLarge(at);
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a minus sign has come through the loop as INT64_MIN, which
        // has no positive counterpart: negating it would overflow.
        if (value == INT64_MIN) return tooLarge(at);
        value = -value;
    }
    into = value;
    at.rest.remove_prefix(digits);
    return true;
}

// Declared ahead because readList and readValue call each other. A list within a list is thus read
// without complaint here, and refused when the values are turned into a record.
bool readValue(Cursor& at, Value& into);

// Begins after the "[", which readValue has taken. An empty list is "[]"; in "[1, ]" the comma
// promises another value, so the reading fails at the bracket.
bool readList(Cursor& at, Value& into) {
    into.type = Value::list;
    if (take(at, "]")) return true;
    for (;;) {
        into.items.emplace_back();
        if (!readValue(at, into.items.back())) return false;
        if (take(at, "]")) return true;
        if (!take(at, ", ")) {
            return expectedAfter(at, into.items.back(), "«, » eller «]»",
                                 "I en liste står «, » mellom verdiene og «]» på slutten");
        }
    }
}

// The start of the value decides its type. Integer comes last, as the type for whatever is left,
// so an unknown word such as null is reported as a missing number.
bool readValue(Cursor& at, Value& into) {
    if (at.rest.starts_with("\"")) {
        into.type = Value::text;
        return readText(at, into.bytes);
    }
    if (take(at, "[")) return readList(at, into);
    for (bool truth : {true, false}) {
        // Only the word itself is compared. In "truex" the flag is taken, and the x then fails in
        // the caller, which looks for a separator or an end.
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
    // Reads at least one value: a call with nothing between its parentheses fails in readValue.
    for (;;) {
        arguments.emplace_back();
        if (!readValue(at, arguments.back())) return false;
        // Has to come before the test for a single ")" below, which would otherwise also catch a
        // complete end.
        if (take(at, questionEnd)) {
            if (!at.rest.empty()) {
                return fail(at, "noe står etter «));»",
                            "Det står noe etter «));» på slutten av linjen: ett spørsmål står "
                            "på én linje, og ingenting etter det.");
            }
            return true;
        }
        // A line that stops here, or that has just a part of the end, such as "))" without the
        // semicolon, is told about the end and not about a missing comma.
        if (at.rest.empty() || at.rest.starts_with(")")) {
            return fail(at, "mangler «));» på slutten", "Linjen mangler slutten sin, «));».");
        }
        if (!take(at, ", ")) {
            return expectedAfter(at, arguments.back(), "«, »",
                                 "Mellom verdiene står komma og mellomrom («, »)");
        }
    }
}

// --- From the values to a record ---------------------------------------------------------------

// Every text of the quiz came from one answer line, which the reader takes with its line end
// within its limit: one that cannot have been typed is not the dialogue's.
bool checkText(Cursor& at, const std::string& text) {
    // A raw line feed cannot occur, as readQuiz splits the lines there; this one was written as
    // the escape \n. Given back as an answer, such a text would become two lines.
    if (text.find('\n') != std::string::npos) {
        return fail(at, "en tekst har et linjeskift",
                    "En tekst har et linjeskift (\\n): hver tekst i quizen er én linje.");
    }
    if (!fitsAnswerLine(text)) {
        return fail(at, "en tekst er lengre enn en svarlinje kan være",
                    "En tekst er lengre enn programmet tar inn på én linje.");
    }
    return true;
}

// The type and the content are both checked before keepText is called, so a refused text is not
// kept and `into` stays as it was.
bool asText(Cursor& at, const Value& value, Text& into) {
    if (value.type != Value::text) {
        return fail(at, "ventet en tekst",
                    "Der det skal stå en tekst i anførselstegn (\"…\"), står noe annet.");
    }
    if (!checkText(at, value.bytes)) return false;
    into = keepText(value.bytes);
    return true;
}

bool asInteger(Cursor& at, const Value& value, int64_t& into) {
    if (value.type != Value::integer) {
        return fail(at, "ventet et tall", "Der det skal stå et tall, står noe annet.");
    }
    into = value.number;
    return true;
}

// A list of texts. The alternatives, or the accepted answers (`alternatives`), cannot be a lone
// period: that ends their list in the dialogue.
bool asTexts(Cursor& at, const Value& value, List<Text>& into, bool alternatives = false) {
    if (value.type != Value::list) {
        return fail(at, "ventet en liste med tekster",
                    "Der det skal stå en liste med tekster, som [\"A\", \"B\"], står noe annet.");
    }
    std::vector<Text> texts;
    for (const Value& item : value.items) {
        Text text;
        if (!asText(at, item, text)) return false;
        // Comments for the point levels may be a lone period: their count follows from the
        // thresholds, and no period ends them.
        if (alternatives && text == ".") {
            return fail(at, "et alternativ kan ikke være bare «.»",
                        "Et alternativ er bare «.», som programmet tar som slutten på lista. "
                        "Skriv noe mer i det.");
        }
        texts.push_back(text);
    }
    into = keepList(texts);
    return true;
}

// Shared by the two ways to go wrong in asIntegers: the value is no list, or the list holds
// something other than integers.
bool notNumbers(Cursor& at) {
    return fail(at, "ventet en liste med tall",
                "Der det skal stå en liste med tall, som [5, 0], står noe annet.");
}

bool asIntegers(Cursor& at, const Value& value, List<int64_t>& into) {
    if (value.type != Value::list) return notNumbers(at);
    std::vector<int64_t> numbers;
    for (const Value& item : value.items) {
        if (item.type != Value::integer) return notNumbers(at);
        numbers.push_back(item.number);
    }
    into = keepList(numbers);
    return true;
}

bool notFlags(Cursor& at) {
    return fail(at, "ventet en liste med true og false",
                "Der det skal stå en liste med true og false, som [true, false], står noe annet.");
}

bool asFlags(Cursor& at, const Value& value, List<bool>& into) {
    if (value.type != Value::list) return notFlags(at);
    // Not a vector<bool>: that one has no array of bool to keep.
    std::unique_ptr<bool[]> flags = std::make_unique<bool[]>(value.items.size());
    for (size_t i = 0; i < value.items.size(); ++i) {
        if (value.items[i].type != Value::flag) return notFlags(at);
        flags[i] = value.items[i].truth;
    }
    into = keepList(List<bool>(flags.get(), value.items.size()));
    return true;
}

// The type is tested too, because `bytes` is just as empty in a number or a list.
bool isEmptyText(const Value& value) {
    return value.type == Value::text && value.bytes.empty();
}

// The right/wrong flags and the points of a choice question, one of each per alternative.
bool checkChoices(Cursor& at, const quizSpm& q) {
    // Code that goes through the alternatives uses the same index for all three lists, as the
    // loops in single and appendQuestionAnswers do. The lists must be filled before this check is
    // called.
    if (q.answers.size() != q.alts.size()) {
        return fail(at, "antall riktig/feil passer ikke med antall alternativer",
                    "Det skal stå én true eller false for hvert alternativ.");
    }
    if (q.points.size() != q.alts.size()) {
        return fail(at, "antall poeng passer ikke med antall alternativer",
                    "Det skal stå ett poengtall for hvert alternativ.");
    }
    return true;
}

// A kind's Question call has a fixed number of arguments.
bool hasArguments(Cursor& at, const std::vector<Value>& a, size_t count) {
    // Comes first in each kind, since the code after it reaches as far as a[8], a[10] or a[7]
    // without looking at the size.
    if (a.size() == count) return true;
    std::string text = "feil antall argumenter (";
    text.append(decimalText(a.size())).append(", ventet ").append(decimalText(count));
    std::string plain = "Spørsmålet har ";
    plain.append(decimalText(a.size())).append(" verdier mellom parentesene, men skal ha ");
    plain.append(decimalText(count))
        .append(a.size() < count ? ": noe mangler." : ": noe er for mye.");
    return fail(at, text.append(")"), plain);
}

// Nine values: question, alternatives, kind, flags, points, comment for right, comment for wrong,
// picture and apl. a[2] is passed over because readQuestion has already used it to choose this
// function. In the chain checkChoices stands after both lists that it compares, and the order also
// decides which of several errors is reported.
bool single(Cursor& at, const std::vector<Value>& a, quizSpm& q) {
    if (!hasArguments(at, a, 9)) return false;
    q.qType = "s";
    if (!asText(at, a[0], q.theQ) || !asTexts(at, a[1], q.alts, true) ||
        !asFlags(at, a[3], q.answers) || !asIntegers(at, a[4], q.points) || !checkChoices(at, q) ||
        !asText(at, a[5], q.rKomm) || !asText(at, a[6], q.fKomm) || !asText(at, a[7], q.pic) ||
        !asInteger(at, a[8], q.apl)) {
        return false;
    }
    // The dialogue asks points only for the right alternatives; a wrong one gives 0.
    for (size_t i = 0; i < q.alts.size(); ++i) {
        // With the flags [false, true, false] the points [0, 5, 0] pass and [1, 5, 0] fail.
        // appendQuestionAnswers writes no points for a wrong alternative, so that 1 would be lost
        // when the quiz is given back as answers.
        if (!q.answers[i] && q.points[i] != 0) {
            return fail(at, "poeng på et feil alternativ",
                        "Et feil alternativ (false) har poeng. I et enkeltvalg gir bare riktige "
                        "alternativer poeng: sett det til 0.");
        }
    }
    return true;
}

// Shares its first eight places with single, then has apl, the thresholds and their comments.
// Points on a wrong alternative are allowed here, also negative ones such as [2, -1, 2], as each
// alternative has its own points line.
bool multiple(Cursor& at, const std::vector<Value>& a, quizSpm& q) {
    if (!hasArguments(at, a, 11)) return false;
    q.qType = "m";
    if (!asText(at, a[0], q.theQ) || !asTexts(at, a[1], q.alts, true) ||
        !asFlags(at, a[3], q.answers) || !asIntegers(at, a[4], q.points) || !checkChoices(at, q)) {
        return false;
    }
    // The other kinds keep their two comments in these places. This kind has no answer line for
    // them, so a text here would disappear without notice.
    if (!isEmptyText(a[5]) || !isEmptyText(a[6])) {
        return fail(at, "et flervalgsspørsmål har ingen kommentarer for riktig og feil svar",
                    "Et flervalg (\"multiple\") har \"\", \"\" etter poengene: kommentarene står "
                    "ved poengnivåene.");
    }
    if (!asText(at, a[7], q.pic) || !asInteger(at, a[8], q.apl) ||
        !asIntegers(at, a[9], q.thresh) || !asTexts(at, a[10], q.mKomm)) {
        return false;
    }
    // The first threshold is not among the answers and is taken as 0, so another value could not
    // be given back. The test for an empty list must stand first, as thresh[0] needs an element.
    if (q.thresh.empty() || q.thresh[0] != 0) {
        return fail(at, "grenseverdiene begynner ikke med 0",
                    "Den første grenseverdien for poengnivåene skal være 0.");
    }
    // The untyped 0 counts as well: the thresholds [0, 2, 4] need three comments, such as "Svakt",
    // "Bra" and "Perfekt".
    if (q.mKomm.size() != q.thresh.size()) {
        return fail(at, "antall poengnivå-kommentarer passer ikke med grenseverdiene",
                    "Det skal være like mange kommentarer til poengnivåene som grenseverdier.");
    }
    return true;
}

// The accepted answers stand in a[3], where the other kinds have their flags, and go into q.alts;
// a[1] must be an empty list. There is no ninth value, so q.apl keeps what the new record had.
bool textAnswer(Cursor& at, const std::vector<Value>& a, quizSpm& q) {
    if (!hasArguments(at, a, 8)) return false;
    q.qType = "t";
    if (a[1].type != Value::list || !a[1].items.empty()) {
        return fail(at, "et tekstsvar-spørsmål har [] der alternativene står",
                    "Et tekstsvar (\"text\") har [] der andre spørsmål har alternativene.");
    }
    if (!asText(at, a[0], q.theQ) || !asTexts(at, a[3], q.alts, true) ||
        !asIntegers(at, a[4], q.points)) {
        return false;
    }
    // appendQuestionAnswers gives back points[0] alone, so a second number would be lost.
    if (q.points.size() != 1) {
        return fail(at, "et tekstsvar-spørsmål har nøyaktig ett poengtall",
                    "Et tekstsvar (\"text\") har nøyaktig ett poengtall, som [5].");
    }
    return asText(at, a[5], q.rKomm) && asText(at, a[6], q.fKomm) && asText(at, a[7], q.pic);
}

bool readQuestion(Cursor& at, quizSpm& q) {
    if (!take(at, questionStart)) {
        return fail(at, "ukjent linje",
                    at.rest.empty() ? "Linjen er tom. Slett den: hver linje etter de to første er "
                                      "ett spørsmål."
                                    : "Linjen er ikke et spørsmål: hver linje etter de to første "
                                      "begynner med «theQuestions.push(new Question(».");
    }
    // The whole call is read before its kind is looked at. A mistake in the spelling is therefore
    // reported ahead of an unknown kind or a wrong number of values.
    std::vector<Value> arguments;
    if (!readArguments(at, arguments)) return false;
    // The size is tested first, since a call with one or two values has no arguments[2].
    if (arguments.size() < 3 || arguments[2].type != Value::text) {
        return fail(at, "mangler spørsmålstypen («single», «multiple» eller «text»)",
                    "Spørsmålstypen mangler: den tredje verdien skal være \"single\", "
                    "\"multiple\" eller \"text\".");
    }
    const std::string& kind = arguments[2].bytes;
    if (kind == "single") return single(at, arguments, q);
    if (kind == "multiple") return multiple(at, arguments, q);
    if (kind == "text") return textAnswer(at, arguments, q);
    return fail(at, "ukjent spørsmålstype «" + kind + "»",
                "Spørsmålstypen «" + kind +
                    "» finnes ikke: den skal være \"single\", \"multiple\" eller \"text\".");
}

bool readTitle(Cursor& at, Text& title) {
    std::string bytes;
    // When readText fails, its own message is already in the cursor and the one below is dropped.
    // The general message shows only when the line does not begin as a title.
    if (!take(at, titleStart) || !readText(at, bytes)) {
        return fail(at, "ukjent linje",
                    "Den første linjen skal være tittelen: let myTitle = \"…\";");
    }
    if (!take(at, ";") || !at.rest.empty()) {
        return fail(at, "mangler «;» etter tittelen",
                    at.rest.empty()            ? "Tittelen mangler «;» på slutten av linjen."
                    : at.rest.starts_with(";") ? "Det står noe etter «;» på slutten av tittelen."
                                               : std::string(quoteInText));
    }
    // The title is an answer line as well, so it has the same limits as the texts of the
    // questions.
    if (!checkText(at, bytes)) return false;
    title = keepText(bytes);
    return true;
}

}  // namespace

// Compares the first bytes alone. A quiz with mistakes further on still counts as one, so that
// readQuiz can tell what is wrong; a byte-order mark or a space in front makes it false.
bool isQuizFile(std::string_view text) {
    return text.starts_with(titleStart);
}

// Stops at the first line that fails and returns its number, counted from 1, with both messages.
// Questions are added to what quiz.qStore already holds, and those before the failing line stay
// there, so after an error the quiz is partly filled.
QuizRead readQuiz(std::string_view text, Quiz& quiz) {
    QuizRead read;
    size_t number = 0;
    while (!text.empty()) {
        ++number;
        size_t feed = text.find('\n');
        Cursor at;
        // A last line without a line feed is refused even when its content is right. The error set
        // here also skips the parsing below.
        if (feed == std::string_view::npos) {
            at.rest = text;
            text = {};
            fail(at, "linjen slutter uten linjeskift",
                 "Den siste linjen mangler linjeskift: sett markøren på slutten av den, trykk "
                 "Enter og lagre.");
        } else {
            at.rest = text.substr(0, feed);
            text.remove_prefix(feed + 1);
            // Makes a file with CR LF read like one with LF alone. One CR is removed, no more: a
            // second one stays in the line and makes it fail.
            if (at.rest.ends_with('\r')) at.rest.remove_suffix(1);
        }
        if (at.error.empty()) {
            if (number == 1) {
                readTitle(at, quiz.quizTitle);
            } else if (number == 2) {
                if (at.rest != arrayLine) {
                    fail(at, "ventet «let theQuestions = [];»",
                         "Linje 2 skal være nøyaktig «let theQuestions = [];».");
                }
            } else {
                // A new record for each line, stored only when all its checks have passed, so a
                // refused question does not reach qStore half filled.
                quizSpm question;
                if (readQuestion(at, question)) quiz.qStore.push_back(question);
            }
        }
        if (!at.error.empty()) {
            read.errorLine = number;
            read.error = std::move(at.error);
            read.plain = std::move(at.plain);
            return read;
        }
    }
    if (number < 2) {
        read.errorLine = number + 1;
        read.error = "fila slutter før «let theQuestions = [];»";
        read.plain = "Fila slutter for tidlig: linje 2 skal være «let theQuestions = [];».";
    }
    return read;
}
