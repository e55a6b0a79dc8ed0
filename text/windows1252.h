// Windows-1252, what Notepad calls ANSI in Western Europe: the bytes of a file saved so, read as
// the program's UTF-8.
#pragma once

#include <cstddef>
#include <string>

// What readAnsiBytes found in a file: how many bytes it read as Windows-1252, and how many
// characters of UTF-8 of more than one byte it kept beside them.
struct AnsiRead {
    size_t ansi = 0;
    size_t utf8 = 0;
};

// Makes the bytes of a file that a person at a console gives the program UTF-8: every valid
// UTF-8 sequence stays as it is, and every byte that is not part of one is read as the
// Windows-1252 character that it stands for. A sequence cut off at the very end is not a valid
// one. Bytes that are UTF-8 throughout are left untouched, and a file of both (an ANSI file that
// another editor has added to in UTF-8) comes out UTF-8 throughout.
AnsiRead readAnsiBytes(std::string& bytes);
