#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "output/files.h"

namespace files {

const Code outOfMemory = ENOMEM;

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

// The folder is flushed so that a rename survives a crash. It is only an attempt: the file is in
// place by then whatever happens, and a folder that may be written but not read cannot even be
// opened for it.
void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// How many bytes written make it worth starting to send them to the disk.
constexpr size_t startWritingAfter = 4 << 20;

// --- A temporary file that a signal must not leave behind -----------------------------------
//
// Ctrl+C (SIGINT), a hang-up (SIGHUP) or a termination request (SIGTERM) that arrives while a
// temporary file exists first removes the file and then ends the program as the signal would
// have. At any other time these signals do what they did before: the handler is installed only
// while the file exists, and not at all for a signal that the program was started ignoring
// (nohup). The file's name is kept in a plain buffer, for a handler may not allocate; the
// signals are held back while the file and the name change together, so that a handler never
// sees one without the other.

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t signalCount = sizeof endingSignals / sizeof endingSignals[0];

char pendingTemp[4096];  // the temporary file to remove; empty when there is none
struct sigaction beforeGuard[signalCount];

void removeTempAndEnd(int caught) {
    if (pendingTemp[0] != '\0') unlink(pendingTemp);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(caught, &fallback, nullptr);
    // Blocked while this handler runs: it arrives as soon as the handler returns, and ends the
    // program with the default action.
    raise(caught);
}

sigset_t holdSignals() {
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int each : endingSignals)
        sigaddset(&ending, each);
    sigprocmask(SIG_BLOCK, &ending, &before);
    return before;
}

void releaseSignals(const sigset_t& before) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// With the signals held: from now on they remove `temp` first.
void guardTemp(const std::string& temp) {
    memcpy(pendingTemp, temp.c_str(), temp.size() + 1);
    struct sigaction guard = {};
    guard.sa_handler = removeTempAndEnd;
    sigemptyset(&guard.sa_mask);  // then each of them waits while the handler runs
    for (int each : endingSignals)
        sigaddset(&guard.sa_mask, each);
    for (size_t i = 0; i < signalCount; ++i) {
        sigaction(endingSignals[i], nullptr, &beforeGuard[i]);
        if (beforeGuard[i].sa_handler != SIG_IGN) sigaction(endingSignals[i], &guard, nullptr);
    }
}

// With the signals held: the temporary file is gone (renamed or removed); the signals do what
// they did before.
void unguardTemp() {
    if (pendingTemp[0] == '\0') return;
    pendingTemp[0] = '\0';
    for (size_t i = 0; i < signalCount; ++i)
        sigaction(endingSignals[i], &beforeGuard[i], nullptr);
}

// --- Beginning a replacement ----------------------------------------------------------------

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

// Creates the temporary file beside the target, under a name that no other file has.
Code createTemp(Replacement& file) {
    for (unsigned attempt = 0;; ++attempt) {
        std::string temp = tempName(file.target, attempt);
        if (temp.size() >= sizeof pendingTemp) return ENAMETOOLONG;
        sigset_t before = holdSignals();
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        Code code = fd < 0 ? errno : 0;
        if (fd >= 0) guardTemp(temp);
        releaseSignals(before);
        if (code == EEXIST && attempt < 100) continue;
        if (code) return code;
        file.temp = std::move(temp);
        file.handle = fd;
        return 0;
    }
}

// An owner or group that this user may not give a file (an ordinary user's file stays theirs).
bool notAllowed(int code) {
    return code == EPERM || code == EINVAL;
}

// Gives the temporary file the old file's owner, group and permission bits, as far as the system
// lets this user. Root keeps all of them, so that a teacher's files that an administrator saves
// stay the teacher's. An ordinary user keeps the group if a member of it; if not, the members of
// the file's new group were strangers to the old file, and get what others had there.
Code keepOwnerAndMode(int fd, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (!notAllowed(errno)) return errno;
        if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            if (!notAllowed(errno)) return errno;
            mode = (mode & ~mode_t{070}) | ((mode & 07) << 3);
        }
    }
    // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
    return fchmod(fd, mode) != 0 ? errno : 0;
}

// The temporary file could not be created because the folder may not be written. Where the file
// itself may be, it is written in place: opened, cut to zero, and later flushed.
bool folderRefused(Code code) {
    return code == EACCES || code == EPERM || code == EROFS;
}

Code openInPlace(Replacement& file) {
    int fd = open(file.target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    file.handle = fd;
    file.direct = true;
    return 0;
}

}  // namespace

Code beginReplace(std::string_view name, Replacement& file) {
    bool exists = false;
    struct stat info;
    if (Code code = checkTarget(name, file, exists, info)) return code;
    if (file.direct) return 0;

    if (Code code = createTemp(file)) {
        if (exists && folderRefused(code)) return openInPlace(file);
        return code;
    }
    if (exists) {
        if (Code code = keepOwnerAndMode(static_cast<int>(file.handle), info)) {
            abandonReplace(file);  // the caller gets a failure to open and has nothing to clean up
            return code;
        }
    }
    return 0;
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
    if (file.unsynced >= startWritingAfter) {
        sync_file_range(static_cast<int>(file.handle), 0, 0, SYNC_FILE_RANGE_WRITE);
        file.unsynced = 0;
    }
#endif
    return 0;
}

Code finishReplace(Replacement& file) {
    int fd = static_cast<int>(file.handle);
    // A pipe or a device has nothing to flush, and says so.
    if (fsync(fd) != 0 && !(file.direct && errno == EINVAL)) return errno;
    file.handle = -1;
    if (close(fd) != 0 && errno != EINTR) return errno;
    if (file.direct) return 0;

    sigset_t before = holdSignals();
    Code code = rename(file.temp.c_str(), file.target.c_str()) != 0 ? errno : 0;
    if (!code) unguardTemp();
    releaseSignals(before);
    if (code) return code;
    file.temp.clear();
    syncFolder(folderOf(file.target));
    return 0;
}

void abandonReplace(Replacement& file) {
    if (file.handle >= 0) close(static_cast<int>(file.handle));
    file.handle = -1;
    if (file.temp.empty()) return;
    sigset_t before = holdSignals();
    unlink(file.temp.c_str());
    unguardTemp();
    releaseSignals(before);
    file.temp.clear();
}

std::string describe(Code code) {
    return strerror(static_cast<int>(code));
}

}  // namespace files
