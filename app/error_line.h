// The one line that a failed run writes to standard error.
#pragma once

#include <string>
#include <string_view>

#include "console/clock.h"

// "2026/12/15 09:05:03 open config.js: Permission denied\n"
std::string errorLine(const LocalTime& when, std::string_view text);
