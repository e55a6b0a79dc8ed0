/*
 * Takes the arguments from argv, and splits a path at its last slash.
 */
#include <unistd.h>

#include <cerrno>

#include "app/start.h"

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int64_t enterFolderOf(std::string_view path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == path.npos) {
        name = path;
        return 0;
    }
    name = path.substr(slash + 1);
    // For "/svar.txt" nothing stands before the slash, so the root is named outright.
    folder = slash == 0 ? "/" : std::string(path.substr(0, slash));
    return chdir(folder.c_str()) == 0 ? 0 : errno;
}
