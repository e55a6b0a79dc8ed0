#include "dialogue/not_a_quiz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// The headers of the kinds that are plainly no text, and the texts (answers, a quiz, the
// program's own files in UTF-16, a later line with a NUL) that the program reads as ever.
TEST(NotAQuiz, TellsAFileThatIsPlainlyNoText) {
    const std::string bitmap = "BM\x36\x10\0\0\0\0\0\0\x36\0\0\0"s;
    const std::string program = "MZ\x90\0"s + std::string(60, '\0');
    const struct {
        std::string bytes;
        std::string_view kind;
    } cases[] = {
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "et PNG-bilde"},
        {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "et JPEG-bilde"},
        {"GIF89a\x01\0\x01\0"s, "et GIF-bilde"},
        {"GIF87a", "et GIF-bilde"},
        {bitmap, "et BMP-bilde"},
        {"RIFF\x24\0\0\0WEBPVP8 "s, "et WebP-bilde"},
        {"%PDF-1.7\n", "en PDF-fil"},
        {"PK\x03\x04\x14\0"s, "en ZIP-fil"},
        {"PK\x05\x06"s + std::string(18, '\0'), "en ZIP-fil"},
        {program, "et program"},
        {"j\0\r\nTittel\r\n"s, "en fil som ikke er tekst"},
        {"\xEF\xBB\xBFj\0\r\n"s, "en fil som ikke er tekst"},
        // Answers and quizzes, however they start.
        {"j\r\nGeografi\r\n", ""},
        {"let myTitle = \"Q\";\nlet theQuestions = [];\n", ""},
        {"BM\r\nTittel\r\n", ""},
        {"MZ\r\n", ""},
        {"RIFF\r\n", ""},
        {"", ""},
        {"\xE6\xF8\xE5\r\n", ""},
        // UTF-16 with its mark has a NUL in every ASCII letter; a later line may hold one.
        {"\xFF\xFEj\0\r\0\n\0"s, ""},
        {"\xFE\xFF\0j\0\r\0\n"s, ""},
        {"j\r\nT\0\r\n"s, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foreignKind(c.bytes), c.kind) << testing::PrintToString(c.bytes);
    }
}

TEST(NotAQuiz, NamesTheFileTheLineAndWhatToDo) {
    Quiz quiz;
    QuizRead read = readQuiz("let myTitle = \"Q\"\n", quiz);
    EXPECT_EQ(unreadQuizMessage("quiz/config.js", read),
              "Quizen i quiz/config.js kan ikke åpnes. Det er feil på linje 1:\n"
              "Tittelen mangler «;» på slutten av linjen.\n"
              "Slik retter du det: åpne config.js i et tekstprogram og gå til linje 1. Eller "
              "start quizkonfig med quizens svar.txt: quizkonfig svar.txt\n");
    EXPECT_EQ(foreignFileMessage("bilder/oslo.png", "et PNG-bilde"),
              "oslo.png er ikke en quiz eller en svarfil, men et PNG-bilde. Quizkonfig åpner "
              "quizens config.js og svarfilene svar.txt og svar-uferdig-….txt.\n");
}

}  // namespace
