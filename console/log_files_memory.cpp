// The answer log's files for unit tests and fuzzing, which have no person at a console and so
// never keep a log: every call fails as a folder that takes no file would.

#include <cerrno>

#include "console/log_files.h"

namespace logfiles {

const bool namesIgnoreCase = false;

Code createNew(std::string_view, intptr_t&, bool& exists) {
    exists = false;
    return EACCES;
}
bool inUse(std::string_view) {
    return false;
}
Code sync(intptr_t) {
    return 0;
}
Code cutBack(intptr_t, uint64_t) {
    return 0;
}
void close(intptr_t&) {}
void remove(std::string_view) {}
std::vector<Found> findFiles(std::string_view, std::string_view) {
    return {};
}
std::string resumeHint(std::string_view) {
    return {};
}

}  // namespace logfiles
