/*
 * Builds the stamped error line: zero-padded date and time, a space, the text as given and a line
 * feed.
 */
#include "app/error_line.h"

#include <cstdio>

std::string errorLine(const LocalTime& when, std::string_view text) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", when.year, when.month,
                  when.day, when.hour, when.minute, when.second);
    std::string line(stamp);
    line.append(text);
    line.push_back('\n');
    return line;
}
