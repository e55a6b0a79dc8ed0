/*
 * Checks readArguments against a table of command lines, and the usage and version texts letter by
 * letter. One loop runs the whole table and compares all three fields of the Command, so a field
 * that the kind does not use must come back empty.
 */
#include "app/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Arguments, EachFormOfTheCommandLine) {
    const struct {
        std::vector<std::string> arguments;
        Command::Kind kind;
        const char* file;
        const char* problem;
    } cases[] = {
        {{}, Command::dialogue, "", ""},
        {{"svar.txt"}, Command::dialogue, "svar.txt", ""},
        {{"C:\\mappe med æøå\\svar.txt"}, Command::dialogue, "C:\\mappe med æøå\\svar.txt", ""},
        {{"./-rar.txt"}, Command::dialogue, "./-rar.txt", ""},
        {{"--help"}, Command::help, "", ""},
        {{"-h"}, Command::help, "", ""},
        {{"--version"}, Command::version, "", ""},
        {{"-x"}, Command::usage, "", "ukjent valg -x"},
        {{"-"}, Command::usage, "", "ukjent valg -"},
        {{"--hjelp"}, Command::usage, "", "ukjent valg --hjelp"},
        {{"a.txt", "b.txt"}, Command::usage, "", "for mange argumenter"},
        {{"--help", "a.txt"}, Command::usage, "", "for mange argumenter"},
        {{"--svar", "config.js"}, Command::answers, "config.js", ""},
        {{"--svar", "-rar.txt"}, Command::answers, "-rar.txt", ""},
        {{"--svar"}, Command::usage, "", "--svar trenger en fil"},
        {{"--svar", "a.txt", "b.txt"}, Command::usage, "", "for mange argumenter"},
        {{"a.txt", "--svar"}, Command::usage, "", "for mange argumenter"},
    };
    for (const auto& c : cases) {
        // The label on a failure is the first argument alone, and the guard keeps the row without
        // arguments from reading arguments[0]. Rows that begin alike, such as the four with
        // "--svar" first, share a label.
        std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        Command got = readArguments(c.arguments);
        EXPECT_EQ(got.kind, c.kind) << shown;
        EXPECT_EQ(got.file, c.file) << shown;
        EXPECT_EQ(got.problem, c.problem) << shown;
    }
}

TEST(Arguments, UsageTextNamesTheProblemFirst) {
    // The problem is passed without a line feed; usageText ends the line itself.
    EXPECT_EQ(usageText("ukjent valg -x"),
              "quizkonfig: ukjent valg -x\n"
              "Bruk: quizkonfig [FIL]   (quizkonfig --help forteller mer)\n");
    EXPECT_EQ(versionText("1.2.3"), "quizkonfig 1.2.3\n");
}

}  // namespace
