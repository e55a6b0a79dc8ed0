// The name of a temporary file beside the file that it is to replace.
#pragma once

#include <string>
#include <string_view>

// "<folder>/.<name>.<process>-<attempt>.tmp" for a target "<folder>/<name>" (or a plain name).
// The leading dot hides it where the system hides such names. The name alone need not be unique:
// the file is created only where none stands under it, and the next attempt takes another name.
std::string tempName(std::string_view target, unsigned long process, unsigned attempt);
