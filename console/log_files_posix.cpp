#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console/log_files.h"
#include "output/files.h"

namespace logfiles {

const bool namesIgnoreCase = false;

Code createNew(std::string_view name, intptr_t& handle, bool& exists) {
    std::string path(name);
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    exists = fd < 0 && errno == EEXIST;
    if (fd < 0) return errno;
    // Held for as long as it is open, and let go by the system however the run ends (a kill, a
    // crash): a lock, where a file that marks the log as live would outlive a killed run. Where
    // the file system has no locks, the log is kept all the same, only not seen as live.
    flock(fd, LOCK_EX | LOCK_NB);
    handle = fd;
    return 0;
}

bool inUse(std::string_view name) {
    int fd = open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

Code sync(intptr_t handle) {
    return fsync(static_cast<int>(handle)) == 0 ? 0 : errno;
}

Code cutBack(intptr_t handle, uint64_t length) {
    return ftruncate(static_cast<int>(handle), static_cast<off_t>(length)) == 0 ? 0 : errno;
}

void close(intptr_t& handle) {
    if (handle < 0) return;
    ::close(static_cast<int>(handle));
    handle = -1;
}

void remove(std::string_view name) {
    unlink(std::string(name).c_str());
}

std::vector<Found> findFiles(std::string_view prefix, std::string_view suffix) {
    std::vector<Found> found;
    DIR* folder = opendir(".");
    if (folder == nullptr) return found;
    while (dirent* entry = readdir(folder)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        struct stat about;
        if (stat(entry->d_name, &about) != 0 || !S_ISREG(about.st_mode)) continue;
        int64_t written =
            static_cast<int64_t>(about.st_mtim.tv_sec) * 1000000000 + about.st_mtim.tv_nsec;
        found.push_back({std::string(name), written, inUse(name)});
    }
    closedir(folder);
    return found;
}

std::string resumeHint(std::string_view name) {
    std::string hint = "Fortsett der du slapp med: quizkonfig ";
    return hint.append(name);
}

}  // namespace logfiles
