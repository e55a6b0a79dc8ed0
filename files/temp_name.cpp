/*
 * Builds the hidden name of a temporary file from its target, process and attempt, and reads the
 * process back out of such a name. Both directions spell out the same order of parts, so a change
 * to one needs the same change in the other.
 */
#include "files/temp_name.h"

#include "text/decimal.h"

std::string tempName(std::string_view target, unsigned long process, unsigned attempt) {
    size_t slash = target.rfind('/');
    // For "quiz/config.js" the slash is at 4 and base is 5, so the dot lands after "quiz/";
    // without a slash base is 0.
    size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    std::string name(target.substr(0, base));
    name += '.';
    name += target.substr(base);
    name += '.';
    name += decimalText(process);
    name += '-';
    name += decimalText(attempt);
    name += ".tmp";
    return name;
}

namespace {

// Takes a run of decimal digits from the front of `text`; false if there is none, or too many
// for a process number.
bool takeNumber(std::string_view& text, unsigned long& number) {
    size_t digits = 0;
    number = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // Ten digits pass; an eleventh fails before it is added.
        if (digits == 10) return false;
        number = number * 10 + static_cast<unsigned long>(text[digits] - '0');
        ++digits;
    }
    text.remove_prefix(digits);
    return digits > 0;
}

bool takeText(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected)) return false;
    text.remove_prefix(expected.size());
    return true;
}

}  // namespace

std::optional<unsigned long> tempOwner(std::string_view fileName, std::string_view target) {
    unsigned long process = 0;
    unsigned long attempt = 0;
    // Each step cuts its part off the front, so the order matters; the target goes whole, its own
    // dots included.
    if (!takeText(fileName, ".") || !takeText(fileName, target) || !takeText(fileName, ".") ||
        !takeNumber(fileName, process) || !takeText(fileName, "-") ||
        !takeNumber(fileName, attempt) || fileName != ".tmp") {
        return std::nullopt;
    }
    return process;
}
