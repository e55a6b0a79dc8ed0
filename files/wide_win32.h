// UTF-8 and the wide characters of the Windows API, converted by the system. Everything inside
// the program is UTF-8, while Windows takes names of files and folders, the command line and the
// console's text as UTF-16: the wide API is the one that takes any of them as it is.
#pragma once

#include <string>
#include <string_view>

// The UTF-16 of `bytes`; what is not UTF-8 becomes U+FFFD.
std::wstring toWide(std::string_view bytes);

// The UTF-8 of `units`; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view units);
