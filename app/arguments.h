// The command line: nothing, one file of answers or a quiz, the answers of a file, or a request
// for help or the version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Command {
    enum Kind { dialogue, answers, help, version, usage } kind = dialogue;
    // dialogue: the file named, as given, or empty for standard input; answers: the file of
    // `--svar FILE`, whose quiz's answers are printed
    std::string file;
    std::string problem;  // usage: what was wrong, for the first line of the usage text
};

// `arguments` without the program's own name. "--svar" takes one file after it. Otherwise one
// argument that starts with "-" is --help, -h or --version, or a usage error; more than one
// argument is a usage error.
Command readArguments(const std::vector<std::string>& arguments);

// The texts for --help (standard output), a usage error (standard error) and --version.
std::string helpText();
std::string usageText(std::string_view problem);
std::string versionText(std::string_view version);
