// Opening the quiz's page with the system's default browser, for the author to see the quiz as a
// student will.
#pragma once

#include <string_view>

// Opens the file `name`, a name in the current folder (the quiz's), with the program that the
// system opens such a page with: xdg-open on Linux, the shell's "open" on Windows. That program
// gets the file's absolute path as its one argument, through no shell, and none of this
// program's standard streams, and is not waited for. Returns whether it was started: false when
// the opener is missing or refused the file. A name with a folder in it is refused: only a file
// in the quiz's folder is opened.
bool openPage(std::string_view name);
