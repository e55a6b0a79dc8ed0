// How an input is written, as its first bytes say, and the text of a whole file in that form.
//
// A teacher's answer file may come from Notepad as UTF-8 with a byte-order mark, or from
// PowerShell 5 as UTF-16; anything without a mark is taken byte for byte.
#pragma once

#include <string>
#include <string_view>

enum class InputForm {
    undecided,   // too few bytes yet: they could still be the start of a mark
    plain,       // no mark: the bytes as they are
    utf8Marked,  // EF BB BF, then the bytes as they are
    utf16le,     // FF FE, then UTF-16 with the low byte of each unit first
    utf16be,     // FE FF, then UTF-16 with the high byte first
};

// The form of an input that starts with `start`; `sourceDone` when nothing more will come.
InputForm inputForm(std::string_view start, bool sourceDone);

// Whether the form is one of UTF-16's.
inline bool isUtf16(InputForm form) {
    return form == InputForm::utf16le || form == InputForm::utf16be;
}

// The text of a whole file as the line reader takes it: without a UTF-8 byte-order mark, and
// UTF-16 with its mark read as UTF-8; anything else byte for byte.
std::string textOfFile(std::string_view bytes);
