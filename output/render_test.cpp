#include "output/render.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

// Texts and lists for records built in the tests, kept in the quiz's storage.
Text text(std::string_view bytes) {
    return keepText(bytes);
}
List<Text> texts(std::initializer_list<std::string_view> items) {
    std::vector<Text> kept;
    for (std::string_view item : items)
        kept.push_back(keepText(item));
    return keepList(kept);
}
List<bool> flags(std::initializer_list<bool> items) {
    return keepList(std::span(items));
}
List<int64_t> ints(std::initializer_list<int64_t> items) {
    return keepList(std::span(items));
}

std::string line(const quizSpm& q) {
    std::string out;
    // A false return is reported here, but the test goes on, and the caller's comparison then
    // shows what was written.
    EXPECT_TRUE(renderQuestion(out, q));
    return out;
}

// The literal as one byte at a time gives it.
std::string byteByByte(std::string_view text) {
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
}

TEST(RenderQuestion, TheThreeKinds) {
    // Nine arguments, with the number `apl` last. The picture isn't set, yet its "" is written,
    // since the arguments are told apart by position alone.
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
    // Eleven arguments: the limits and the level comments follow `apl`. The two comments are
    // filled in to show that this kind writes "" in their places whatever the record holds.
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
    // Eight arguments. The accepted answers stand fourth, where the other kinds have their flags,
    // the second argument is a fixed [], and nothing follows the picture.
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
    // Only the kind is set, so this also fixes what a record's defaults give: empty lists as [],
    // empty texts as "", and 0.
    EXPECT_EQ(line({.qType = text("s")}),
              R"(theQuestions.push(new Question("", [], "single", [], [], "", "", "", 0));)");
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
        // Text already there must survive untouched, which holds because renderQuestion looks at
        // the kind before it appends anything.
        std::string out = "before";
        EXPECT_FALSE(
            renderQuestion(out, {.qType = text(kind), .theQ = text("Q"), .alts = texts({"A"})}))
            << kind;
        EXPECT_EQ(out, "before");
    }
}

TEST(JsText, EscapesExactlyFourBytes) {
    struct Case {
        std::string text, quoted;
    } cases[] = {
        {"", R"("")"},
        {R"(Si "hei")", R"("Si \"hei\"")"},
        {R"(C:\bilder\a.png)", R"("C:\\bilder\\a.png")"},
        {"a\rb", R"("a\rb")"},
        {"a\nb", R"("a\nb")"},
        {"\\\"\r\n", R"("\\\"\r\n")"},
        {"blåbær ø 😀 '\t</script>", "\"blåbær ø 😀 '\t</script>\""},
        {std::string("\0\x1a\xff", 3), std::string("\"\0\x1a\xff\"", 5)},
    };
    for (const Case& c : cases) {
        std::string out;
        jsText(out, c.text);
        EXPECT_EQ(out, c.quoted);
    }
}

// The escapes are found sixteen bytes at a time: every escaped byte, at every position of a text
// longer than one step, next to bytes that differ from it by one bit or by a borrow, must be
// escaped exactly as one byte at a time would.
TEST(JsText, FindsEscapesAtEveryPosition) {
    const std::string fillers[] = {std::string(40, 'a'),    std::string(40, '\x5d'),
                                   std::string(40, '\x21'), std::string(40, '\x0b'),
                                   std::string(40, '\0'),   std::string(40, '\xdc')};
    for (const std::string& filler : fillers) {
        for (char special : {'\\', '"', '\n', '\r'}) {
            for (size_t at = 0; at < filler.size(); ++at) {
                std::string text = filler;
                text[at] = special;
                if (at + 9 < text.size()) text[at + 9] = '"';  // a second one in the next step
                std::string out;
                jsText(out, text);
                EXPECT_EQ(out, byteByByte(text)) << "escape at " << at;
            }
        }
        std::string out;
        jsText(out, filler.substr(0, 17));  // nothing to escape, and a tail shorter than a step
        EXPECT_EQ(out, byteByByte(filler.substr(0, 17)));
    }
}

// Sixteen bytes are copied in one step and the last bytes of a text in a step that overlaps the
// one before: every length around a step, with escapes at every position, one or two of them,
// must quote exactly as one byte at a time would.
TEST(JsText, EveryLengthAroundAStep) {
    for (size_t size = 0; size <= 50; ++size) {
        for (size_t at = 0; at <= size; ++at) {
            for (size_t second : {size_t{1}, size_t{2}, size_t{15}, size_t{16}, size_t{99}}) {
                std::string text(size, 'x');
                if (at < size) text[at] = '\\';
                if (at + second < size) text[at + second] = '\n';
                std::string out = "before";
                jsText(out, text);
                EXPECT_EQ(out, "before" + byteByByte(text)) << "size " << size << ", at " << at;
            }
        }
    }
}

// Writing goes into room made beforehand without a check per byte, so the room must hold the
// longest line a record can give: every byte escaped, every number at its widest.
TEST(RenderQuestion, RoomHoldsTheLongestLine) {
    constexpr int64_t smallest = std::numeric_limits<int64_t>::min();
    const std::string all(33, '"');
    const Text escaped = keepText(all);
    for (std::string_view kind : {"s", "m", "t"}) {
        quizSpm q{.qType = text(kind),
                  .theQ = escaped,
                  .alts = texts({escaped, escaped, ""}),
                  .answers = flags({false, false, false}),
                  .points = ints({smallest, smallest, smallest}),
                  .rKomm = escaped,
                  .fKomm = escaped,
                  .pic = escaped,
                  .apl = smallest,
                  .thresh = ints({0, smallest}),
                  .mKomm = texts({escaped, ""})};
        std::string ample(4096, '\0');
        size_t written = static_cast<size_t>(writeQuestion(ample.data(), q) - ample.data());
        EXPECT_LE(written, questionRoom(q)) << kind;
    }
}

TEST(RenderHeader, TitleIsQuoted) {
    std::string out;
    renderHeader(out, "Geografi");
    EXPECT_EQ(out, "let myTitle = \"Geografi\";\nlet theQuestions = [];\n");
    // renderHeader appends, so the first header would otherwise stand in front of the second.
    out.clear();
    renderHeader(out, "");
    EXPECT_EQ(out, "let myTitle = \"\";\nlet theQuestions = [];\n");
}

}  // namespace
