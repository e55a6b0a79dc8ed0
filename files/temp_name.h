// The name of a temporary file beside the file that it is to replace.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// "<folder>/.<name>.<process>-<attempt>.tmp" for a target "<folder>/<name>" (or a plain name).
// The leading dot hides it where the system hides such names. The name alone need not be unique:
// the file is created only where none stands under it, and the next attempt takes another name.
std::string tempName(std::string_view target, unsigned long process, unsigned attempt);

// The process whose temporary file for `target` (a plain name) stands under `fileName`, the
// name of a file in the same folder; nothing for any other name. A killed run leaves such files,
// which a later run removes once their process no longer runs.
std::optional<unsigned long> tempOwner(std::string_view fileName, std::string_view target);
