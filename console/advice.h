// What a person on this system does by hand, in the words of a message that tells how: the
// platform's own editor and its own way of giving the program a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The last line of a message about a quiz file that does not read back, without its line end:
// how to go to line `line` of `file` and mend it, or give the program the quiz's svar.txt
// instead. On Windows that is Notepad, which every Windows has, and its Ctrl+G.
std::string mendingAdvice(std::string_view file, size_t line);
