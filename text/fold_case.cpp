/*
 * Makes capitals small in a copy of the name, byte for byte, so the length stays the same.
 */
#include "text/fold_case.h"

std::string foldCase(std::string_view name) {
    std::string folded(name);
    for (size_t i = 0; i < folded.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < folded.size()) {
            unsigned char next = static_cast<unsigned char>(folded[i + 1]);
            // U+00C0 to U+00DE but the multiplication sign (U+00D7)
            if (next >= 0x80 && next <= 0x9E && next != 0x97) {
                // É, C3 89, becomes C3 A9: the small letter lies 0x20 higher and the lead byte
                // stays.
                folded[i + 1] = static_cast<char>(next + 0x20);
            }
            ++i;
        }
    }
    return folded;
}
