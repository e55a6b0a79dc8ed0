#include "files/wide_win32.h"

#include <windows.h>

// What the program converts at once is a name, a prompt, a piece of output of at most 64 KiB or
// one of the author's texts, itself within the line limit: far from the range of an int.

std::wstring toWide(std::string_view bytes) {
    std::wstring units;
    if (bytes.empty()) return units;
    int size = static_cast<int>(bytes.size());
    int count = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    if (count <= 0) return units;
    units.resize(static_cast<size_t>(count));
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, units.data(), count);
    return units;
}

std::string toUtf8(std::wstring_view units) {
    std::string bytes;
    if (units.empty()) return bytes;
    int size = static_cast<int>(units.size());
    int count = WideCharToMultiByte(CP_UTF8, 0, units.data(), size, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return bytes;
    bytes.resize(static_cast<size_t>(count));
    WideCharToMultiByte(CP_UTF8, 0, units.data(), size, bytes.data(), count, nullptr, nullptr);
    return bytes;
}
