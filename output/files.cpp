/*
 * Builds error lines: failureText joins operation and name, then adds reasonText's words.
 */
#include "output/files.h"

namespace files {

// isDirectory is no system code, so it is caught before describe.
std::string reasonText(Code code) {
    return code == isDirectory ? "is a directory" : describe(code);
}

std::string failureText(std::string_view operation, std::string_view name, Code code) {
    std::string text(operation);
    text.append(" ").append(name).append(": ");
    return text.append(reasonText(code));
}

}  // namespace files
