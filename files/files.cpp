#include "files/files.h"

namespace files {

std::string reasonText(Code code) {
    return code == isDirectory ? "is a directory" : describe(code);
}

std::string failureText(std::string_view operation, std::string_view name, Code code) {
    std::string text(operation);
    text.append(" ").append(name).append(": ");
    return text.append(reasonText(code));
}

void renameFollowing(FollowingRename& following) {
    following.code = firstFreeName([&](unsigned n, bool& taken) {
        following.to = following.nameFor(following.from, n);
        return renameHeld(following.handle, following.from, following.to, taken);
    });
    following.done = following.code == 0;
}

}  // namespace files
