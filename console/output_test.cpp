#include "console/output.h"

#include <gtest/gtest.h>

#include <string>

#include "console/streams_memory.h"
#include "model/quiz.h"

namespace {

// Everything put, said or numbered arrives on standard output, in order, byte for byte; a prompt
// waits in the buffer until it is flushed, and a long run goes out in pieces without waiting for
// a flush.
TEST(Output, KeepsBytesAndOrderAcrossPieces) {
    flushOutput();
    memoryOutput().clear();

    put("Fortsette? (j/n): ");
    EXPECT_EQ(memoryOutput(), "") << "a prompt alone is held back until the next read";
    flushOutput();
    EXPECT_EQ(memoryOutput(), "Fortsette? (j/n): ");

    memoryOutput().clear();
    std::string expected;
    std::string longLine(70000, 'x');  // longer than a piece: must be split, not lost
    for (int i = 0; i < 3000; ++i) {
        say("Spørsmål");
        expected += "Spørsmål\n";
        blank();
        expected += "\n";
        putNumber(-i);
        expected += std::to_string(-i);
        if (i % 1000 == 999) {
            put(longLine);
            expected += longLine;
        }
    }
    put("Lage mer spørsmål? (j/n): ");
    expected += "Lage mer spørsmål? (j/n): ";
    EXPECT_LT(memoryOutput().size(), expected.size()) << "the last prompt waits for a flush";
    EXPECT_GE(memoryOutput().size(), 64u * 1024) << "a long run does not wait for a flush";
    EXPECT_EQ(memoryOutput(), expected.substr(0, memoryOutput().size()));
    flushOutput();
    EXPECT_EQ(memoryOutput(), expected);
    memoryOutput().clear();
}

// An empty text that the quiz keeps, such as an empty alternative shown as a prompt, has no bytes
// behind it: its pointer is null. It adds nothing, and the sanitizer build checks that a null
// pointer never reaches memcpy.
TEST(Output, EmptyTextWithoutBytesAddsNothing) {
    flushOutput();
    memoryOutput().clear();
    put("A");
    put(std::string_view());
    put(keepText(""));
    put(": ");
    say(std::string_view());
    flushOutput();
    EXPECT_EQ(memoryOutput(), "A: \n");
    memoryOutput().clear();
}

// A text from a file reaches the screen with every control character, C1 ones in UTF-8
// included, as one blank; every other byte as it is.
TEST(Output, CleanedTextsShowControlsAsBlanks) {
    flushOutput();
    memoryOutput().clear();
    putCleaned(
        "\x1b]0;tittel\x07"
        "bl\xC3\xA5\xC2\x9D\xC2\xA0\t\r");
    putCleaned("");
    putCleaned("\xC2");      // a lead byte alone at the end is no control
    putCleaned("\n\x1b\n");  // the lines of a message that quotes a file
    flushOutput();
    EXPECT_EQ(memoryOutput(), " ]0;tittel bl\xC3\xA5 \xC2\xA0  \xC2\n \n");
}

}  // namespace
