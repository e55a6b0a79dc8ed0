// parseNumber against a reference that works on the digit string itself, with no machine
// arithmetic: decimal strings are compared by length and then byte by byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "dialogue/answers.h"

namespace {

constexpr std::string_view largest = "9223372036854775807";
constexpr std::string_view smallest = "-9223372036854775808";
constexpr std::string_view magnitudeOfSmallest = "9223372036854775808";
constexpr std::string_view largestUnsigned = "18446744073709551615";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Compares two unsigned decimal numbers without leading zeros.
int compareDecimal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

std::string_view withoutLeadingZeros(std::string_view digits) {
    size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : digits.substr(first);
}

// What the line reads as, in decimal.
std::string reference(std::string_view line) {
    bool negative = false;
    if (!line.empty() && (line[0] == '+' || line[0] == '-')) {
        negative = line[0] == '-';
        line.remove_prefix(1);
    }
    size_t digitCount = 0;
    while (digitCount < line.size() && isDigit(line[digitCount]))
        ++digitCount;
    std::string_view digits = withoutLeadingZeros(line.substr(0, digitCount));

    // Digits beyond 2^64-1 before the first other character: the end of the range, whatever
    // follows.
    if (digitCount > 0 && compareDecimal(digits, largestUnsigned) > 0) {
        return std::string(negative ? smallest : largest);
    }
    if (digitCount == 0 || digitCount != line.size()) return "0";
    if (!negative) return std::string(compareDecimal(digits, largest) > 0 ? largest : digits);
    if (compareDecimal(digits, magnitudeOfSmallest) >= 0) return std::string(smallest);
    if (digits == "0") return "0";
    return "-" + std::string(digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    int64_t got = parseNumber(line);
    FUZZ_CHECK(std::to_string(got) == reference(line), "parseNumber agrees with the reference");
    return 0;
}
