/*
 * Splits the target after its last slash, if it has one, and puts the dot there, so the temporary
 * file stays in the target's folder.
 */
#include "output/temp_name.h"

std::string tempName(std::string_view target, unsigned long process, unsigned attempt) {
    size_t slash = target.rfind('/');
    size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    std::string name(target.substr(0, base));
    name += '.';
    name += target.substr(base);
    name += '.';
    name += std::to_string(process);
    name += '-';
    name += std::to_string(attempt);
    name += ".tmp";
    return name;
}
