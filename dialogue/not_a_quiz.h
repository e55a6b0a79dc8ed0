// Why a file given to the program at a console is not taken, told so that the author can act:
// a quiz file that does not read back (and where to mend it), or a file that is plainly no quiz
// and no answer file at all (a picture dropped on the program).
#pragma once

#include <string>
#include <string_view>

#include "quiz_file/read_quiz.h"

// The message that replaces the error line about a quiz file that does not read back, `read`
// with its error: the file, the line, what is wrong there in plain words, and what to do. Whole
// lines, each with its line end.
std::string unreadQuizMessage(std::string_view file, const QuizRead& read);

// What the file whose bytes are `bytes` plainly is when it is no text that the program could
// read, quiz or answers ("et PNG-bilde"): by the first bytes of a picture, a PDF, a ZIP file or
// a program, or by a NUL byte in its first line (a file in UTF-16 with its mark excepted, where
// half of every letter is one). Empty for anything else.
std::string_view foreignKind(std::string_view bytes);

// The one line, with its line end, about the file `file` that is `kind` (foreignKind), named
// without its folder, and which files the program takes.
std::string foreignFileMessage(std::string_view file, std::string_view kind);
