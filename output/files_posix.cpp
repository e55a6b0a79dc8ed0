#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "output/files.h"

namespace files {
namespace {

// Where a symbolic link under `name` finally points, so that the file is replaced and the link
// kept. A name that is no link is itself the target.
Code followLinks(std::string_view name, std::string& target) {
    target.assign(name);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode)) return 0;
        char link[4096];
        ssize_t size = readlink(target.c_str(), link, sizeof link);
        if (size < 0) return errno;
        if (static_cast<size_t>(size) == sizeof link) return ENAMETOOLONG;
        std::string next(link, static_cast<size_t>(size));
        size_t slash = target.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next.insert(0, target, 0, slash + 1);
        target = std::move(next);
    }
    return ELOOP;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A temporary name beside the target that no other run is likely to pick.
std::string tempName(const std::string& target, unsigned attempt) {
    size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    name += '.';
    name += target.substr(slash == std::string::npos ? 0 : slash + 1);
    unsigned long long salt = static_cast<unsigned long long>(getpid()) * 1000003ull +
                              static_cast<unsigned long long>(time(nullptr)) * 7919ull +
                              attempt * 104729ull;
    char suffix[32];
    snprintf(suffix, sizeof suffix, ".%llx.tmp", salt & 0xffffffffffull);
    return name + suffix;
}

Code syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Some file systems cannot flush a folder and say so; there is nothing more to do there.
    Code code = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    close(fd);
    return code;
}

// How many bytes written make it worth starting to send them to the disk.
constexpr size_t startWritingAfter = 4 << 20;

// The first half of beginning a replacement: finds the target and checks that it may be
// written. A device or a pipe under the name is opened to be written directly. `info` tells
// whether the target exists and with what mode.
Code checkTarget(std::string_view name, Replacement& file, bool& exists, struct stat& info) {
    if (Code code = followLinks(name, file.target)) return code;

    exists = stat(file.target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return isDirectory;
    if (exists) {
        // Opening it for writing tells whether we may: a read-only file is refused here just as
        // it would be when written in place.
        int fd = open(file.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return errno;
        if (!S_ISREG(info.st_mode)) {
            // A device or a pipe cannot be replaced by renaming; it gets the bytes directly.
            int flags = fcntl(fd, F_GETFL);
            if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            file.handle = fd;
            file.direct = true;
            return 0;
        }
        close(fd);
    }
    return 0;
}

// Gives the temporary file the old file's permission bits; a new file keeps 0666 less the
// file-creation mask, as any new file has.
Code keepMode(Replacement& file, bool exists, const struct stat& info) {
    if (exists && fchmod(static_cast<int>(file.handle), info.st_mode & 07777) != 0) {
        Code code = errno;
        abandonReplace(file);  // the caller gets a failure to open and has nothing to clean up
        return code;
    }
    return 0;
}

}  // namespace

Code beginReplace(std::string_view name, Replacement& file) {
    bool exists = false;
    struct stat info;
    if (Code code = checkTarget(name, file, exists, info)) return code;
    if (file.direct) return 0;

    for (unsigned attempt = 0;; ++attempt) {
        std::string temp = tempName(file.target, attempt);
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 100) continue;
            return errno;
        }
        file.temp = std::move(temp);
        file.handle = fd;
        break;
    }
    return keepMode(file, exists, info);
}

Code writeBytes(Replacement& file, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = write(static_cast<int>(file.handle), bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        if (done == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<size_t>(done));
        file.unsynced += static_cast<size_t>(done);
    }
#if defined(__linux__)
    // A long file is sent to the disk while the rest of it is still being rendered, so that the
    // flush in finishReplace has little left to wait for. Only a start: errors show up there.
    if (!file.direct && file.unsynced >= startWritingAfter) {
        sync_file_range(static_cast<int>(file.handle), 0, 0, SYNC_FILE_RANGE_WRITE);
        file.unsynced = 0;
    }
#endif
    return 0;
}

Code finishReplace(Replacement& file) {
    int fd = static_cast<int>(file.handle);
    if (file.direct) {
        file.handle = -1;
        return close(fd) != 0 && errno != EINTR ? errno : 0;
    }
    if (fsync(fd) != 0) return errno;
    file.handle = -1;
    if (close(fd) != 0 && errno != EINTR) return errno;
    if (rename(file.temp.c_str(), file.target.c_str()) != 0) return errno;
    file.temp.clear();
    return syncFolder(folderOf(file.target));
}

void abandonReplace(Replacement& file) {
    if (file.handle >= 0) close(static_cast<int>(file.handle));
    file.handle = -1;
    if (!file.temp.empty()) unlink(file.temp.c_str());
    file.temp.clear();
}

std::string describe(Code code) {
    return strerror(static_cast<int>(code));
}

}  // namespace files
