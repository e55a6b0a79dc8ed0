/*
 * Words failure codes, and builds a numbered rename and a one-file save on the platform's calls.
 */
#include "files/files.h"

namespace files {

std::string reasonText(Code code) {
    // isDirectory (-1) is no system code for describe.
    return code == isDirectory ? "is a directory" : describe(code);
}

std::string failureText(std::string_view operation, std::string_view name, Code code) {
    std::string text(operation);
    text.append(" ").append(name).append(": ");
    return text.append(reasonText(code));
}

void renameFollowing(FollowingRename& following) {
    following.code = firstFreeName([&](unsigned n, bool& taken) {
        // Set anew at each try: after a failure, `to` holds the last name tried, not one taken.
        following.to = following.nameFor(following.from, n);
        return renameHeld(following.handle, following.from, following.to, taken);
    });
    following.done = following.code == 0;
}

Code replaceWhole(std::string_view name, std::string_view bytes, const Watch& watch) {
    Replacement replacement;
    beginSave(watch);
    Code code = beginReplace(name, replacement);
    if (!code) code = writeReplace(replacement, bytes);
    if (!code) code = flushReplace(replacement);
    if (!code) code = commitReplaces({&replacement, 1}).code;
    // The first failure skips the steps between and lands here, still before endSave.
    if (code) abandonReplace(replacement);
    endSave();
    return code;
}

}  // namespace files
