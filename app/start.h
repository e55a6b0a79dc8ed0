// What the platform gives the program at its start: the arguments, and the folder to work in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The command-line arguments after the program's name, as UTF-8 (on Windows taken from the wide
// command line, so that any name of a dropped file comes whole).
std::vector<std::string> programArguments(int argc, char** argv);

// Makes the folder of the file `path` the current folder, and sets `name` to the file's name in
// it. Returns 0, or the system's code with `folder` set to the folder that could not be entered.
int64_t enterFolderOf(std::string_view path, std::string& folder, std::string& name);
