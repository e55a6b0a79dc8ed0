// Names compared as a file system that ignores the case of their letters compares them.
#pragma once

#include <string>
#include <string_view>

// `name` with its capitals made small: the ASCII letters, and the capitals of Latin-1 (Æ, Ø, Å,
// É...), which are two bytes in UTF-8 and differ from their small letters in the second byte
// alone.
std::string foldCase(std::string_view name);
