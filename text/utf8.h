// UTF-8, the program's own text: where a character's bytes are valid and where they are cut off,
// and a character written as them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at the start of `bytes` (which is not empty), or 0 where
// none starts there: a byte that is no lead, an overlong form, a surrogate, what lies past
// U+10FFFF, or a sequence cut off by the end of `bytes`.
size_t utf8Sequence(std::string_view bytes);

// Appends the UTF-8 of `code`, a character up to U+10FFFF.
void appendUtf8(std::string& out, char32_t code);

// How many bytes at the end of `bytes` begin a UTF-8 sequence without completing it: a lead
// byte and fewer continuation bytes than it announces (0 to 3). Text for the console is converted
// a write at a time, so these wait for the next write instead of becoming U+FFFD.
size_t incompleteUtf8Tail(std::string_view bytes);
