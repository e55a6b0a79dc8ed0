/*
 * Compares the text that the renderer appends with literals written out by hand, so the format of
 * config.js is pinned down here byte for byte. Small helpers build records in the quiz's memory,
 * and line() renders one record to a string. The question tests go through the three kinds, empty
 * and extreme values, and kinds that give no line. The jsText tests try the escaping at positions
 * around the sixteen-byte steps of the copying, against a plain loop that works one byte at a
 * time.
 */
#include "quiz_file/render.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

// Texts and lists for records built in the tests, kept in the quiz's memory.
Text text(std::string_view bytes) {
    return keepText(bytes);
}
// The vector is gone when this returns, so the caller gets the list from keepList and not a view
// of the vector.
List<Text> texts(std::initializer_list<std::string_view> items) {
    std::vector<Text> kept;
    for (std::string_view item : items)
        kept.push_back(keepText(item));
    return keepList(kept);
}
// Built straight from the initializer list's array: a std::vector<bool> packs its values into bits
// and has no array of bool for a List to point to. The element type loses its const through
// remove_cvref_t.
List<bool> flags(std::initializer_list<bool> items) {
    return keepList(
        List<std::remove_cvref_t<decltype(*items.begin())>>(items.begin(), items.size()));
}
List<int64_t> ints(std::initializer_list<int64_t> items) {
    return keepList(
        List<std::remove_cvref_t<decltype(*items.begin())>>(items.begin(), items.size()));
}

// For kinds that have a line. The EXPECT_TRUE makes a refused record fail as such, and not only as
// an empty string in the caller's comparison.
std::string line(const quizSpm& q) {
    std::string out;
    EXPECT_TRUE(renderQuestion(out, q));
    return out;
}

TEST(RenderQuestion, TheThreeKinds) {
    EXPECT_EQ(
        line({.qType = text("s"),
              .theQ = text("Hovedstaden i Norge?"),
              .alts = texts({"Bergen", "Oslo", "Trondheim"}),
              .answers = flags({false, true, false}),
              .points = ints({0, 5, 0}),
              .rKomm = text("Riktig!"),
              .fKomm = text("Feil."),
              .apl = 3}),
        R"(theQuestions.push(new Question("Hovedstaden i Norge?", ["Bergen", "Oslo", "Trondheim"], "single", [false, true, false], [0, 5, 0], "Riktig!", "Feil.", "", 3));)");
    // The right and wrong comments are filled in on purpose: a multiple choice writes "" twice in
    // their places, and the comments for the score levels come last, after the thresholds.
    EXPECT_EQ(
        line({.qType = text("m"),
              .theQ = text("Hvilke er primtall?"),
              .alts = texts({"2", "4", "7"}),
              .answers = flags({true, false, true}),
              .points = ints({2, -1, 2}),
              .rKomm = text("not written"),
              .fKomm = text("not written"),
              .pic = text("tall.png"),
              .apl = 3,
              .thresh = ints({0, 2, 4}),
              .mKomm = texts({"Svakt", "Bra", "Perfekt"})}),
        R"(theQuestions.push(new Question("Hvilke er primtall?", ["2", "4", "7"], "multiple", [true, false, true], [2, -1, 2], "", "", "tall.png", 3, [0, 2, 4], ["Svakt", "Bra", "Perfekt"]));)");
    // A text question has [] where the others have alternatives, and its accepted answers stand in
    // fourth place, where the others have their flags. It ends with the picture, so no number
    // follows it.
    EXPECT_EQ(
        line({.qType = text("t"),
              .theQ = text("Hva heter hovedstaden i Sverige?"),
              .alts = texts({"Stockholm", "stockholm"}),
              .points = ints({5}),
              .rKomm = text("Ja!"),
              .fKomm = text("Nei.")}),
        R"(theQuestions.push(new Question("Hva heter hovedstaden i Sverige?", [], "text", ["Stockholm", "stockholm"], [5], "Ja!", "Nei.", ""));)");
}

TEST(RenderQuestion, EmptyAndSingleElementListsAndExtremeNumbers) {
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    constexpr int64_t smallest = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(line({.qType = text("s")}),
              R"(theQuestions.push(new Question("", [], "single", [], [], "", "", "", 0));)");
    // The smallest number takes 20 characters, 19 digits and a sign, which is exactly the room
    // that the renderer counts for a number besides its separator.
    EXPECT_EQ(
        line({.qType = text("m"),
              .theQ = text("Q"),
              .alts = texts({"A"}),
              .answers = flags({true}),
              .points = ints({largest}),
              .apl = smallest,
              .thresh = ints({0}),
              .mKomm = texts({"k"})}),
        R"(theQuestions.push(new Question("Q", ["A"], "multiple", [true], [9223372036854775807], "", "", "", -9223372036854775808, [0], ["k"]));)");
    EXPECT_EQ(line({.qType = text("t"), .theQ = text("Q"), .points = ints({-7})}),
              R"(theQuestions.push(new Question("Q", [], "text", [], [-7], "", "", ""));)");
}

TEST(RenderQuestion, UnknownKindsGiveNoLine) {
    // The kind must match exactly: a capital letter, a doubled letter or a space on either side
    // makes it unknown.
    for (std::string kind : {"x", "S", "", "ss", " s", "s "}) {
        // Text already in the string shows that a refused record neither adds to it nor clears it.
        std::string out = "before";
        EXPECT_FALSE(
            renderQuestion(out, {.qType = text(kind), .theQ = text("Q"), .alts = texts({"A"})}))
            << kind;
        EXPECT_EQ(out, "before");
    }
}

TEST(JsText, EscapesExactlyFourBytes) {
    // In the raw strings a backslash stands for itself, so R"("a\rb")" is the six characters that
    // the file gets for a three-byte text. The last case is given with lengths, because its zero
    // byte would end a plain literal: three bytes, and five with the quotes.
    struct Case {
        std::string text, quoted;
    } cases[] = {
        {"", R"("")"},
        {R"(Si "hei")", R"("Si \"hei\"")"},
        {R"(C:\bilder\a.png)", R"("C:\\bilder\\a.png")"},
        {"a\rb", R"("a\rb")"},
        {"a\nb", R"("a\nb")"},
        {"\\\"\r\n", R"("\\\"\r\n")"},
        {"\"x\"", R"("\"x\"")"},
        {"blåbær ø 😀 '\t</script>", "\"blåbær ø 😀 '\t</script>\""},
        {std::string("\0\x1a\xff", 3), std::string("\"\0\x1a\xff\"", 5)},
    };
    for (const Case& c : cases) {
        std::string out;
        jsText(out, c.text);
        EXPECT_EQ(out, c.quoted);
    }
}

// The bytes are looked at and copied sixteen at a step: an escape at any place of a text of any
// length around those steps, alone or with another one next to it or at the end, comes out as
// escaping byte by byte gives it.
TEST(JsText, EscapesAtEveryPlaceAroundSixteenByteSteps) {
    // The expected result, worked out without the renderer's own escape test or its block copying,
    // so that a mistake there cannot hide in both.
    auto byteByByte = [](std::string_view text) {
        std::string quoted = "\"";
        for (char c : text) {
            if (c == '\\' || c == '"')
                quoted += {'\\', c};
            else if (c == '\n')
                quoted += "\\n";
            else if (c == '\r')
                quoted += "\\r";
            else
                quoted += c;
        }
        return quoted + "\"";
    };
    // Up to 50 bytes covers texts shorter than one step, whole steps, and three steps with two
    // bytes left. With 20 bytes and an escape at 17, the first sixteen are copied, the tail is
    // then read as bytes 4 to 19, and after the escape only bytes 18 and 19 are copied, since
    // sixteen would reach back over what is already written.
    for (size_t size = 1; size <= 50; ++size) {
        for (size_t at = 0; at < size; ++at) {
            for (std::string_view also : {"", "next", "last"}) {
                // Filled with running letters below, so that a block copied to the wrong place
                // gives a different text, which equal letters would not.
                std::string text(size, 'a');
                for (size_t i = 0; i < size; ++i)
                    text[i] = static_cast<char>('a' + i % 26);
                // Takes the four escaped bytes in turn: a backslash at place 0, a quote at 1, a
                // line feed at 2, a carriage return at 3, and so on.
                text[at] = "\\\"\n\r"[at % 4];
                if (also == "next" && at + 1 < size) text[at + 1] = '"';
                if (also == "last") text[size - 1] = '\\';
                std::string out = "before";
                jsText(out, text);
                EXPECT_EQ(out, "before" + byteByByte(text)) << size << " " << at << " " << also;
            }
        }
    }
    // A text longer than the room that is kept between lines, and a short one after it.
    std::string longText(3 << 20, 'x');
    // 4099 is 3 more than a multiple of 16, so the quotes move through all sixteen places of a
    // step.
    for (size_t i = 0; i < longText.size(); i += 4099)
        longText[i] = '"';
    // The order matters: the long text needs over 6 MB of room, more than is kept, so the short
    // one must get new room after the old was given back.
    for (const std::string& text : {longText, std::string("kort \"tekst\"")}) {
        std::string out;
        jsText(out, text);
        // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of text.
        EXPECT_TRUE(out == byteByByte(text)) << text.size();
    }
}

TEST(RenderHeader, TitleIsQuoted) {
    std::string out;
    renderHeader(out, "Geografi");
    EXPECT_EQ(out, "let myTitle = \"Geografi\";\nlet theQuestions = [];\n");
    // The renderer appends, so the first header must be removed before the second is compared.
    out.clear();
    renderHeader(out, "");
    EXPECT_EQ(out, "let myTitle = \"\";\nlet theQuestions = [];\n");
}

}  // namespace
