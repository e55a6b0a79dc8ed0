#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

#include "output/files.h"
#include "output/temp_name.h"
#include "output/temp_record.h"

namespace files {

const Code outOfMemory = ENOMEM;

namespace {

// --- Temporary files that a signal must not leave behind ------------------------------------
//
// Ctrl+C (SIGINT), a hang-up (SIGHUP) or a termination request (SIGTERM) that arrives while a
// temporary file exists first removes every such file and then ends the program as the signal
// would have. The files' names are kept in a record of plain buffers, for a handler may not
// allocate. The signals are held back while the files and the record change together, so that a
// handler never sees one without the other, and while the files are renamed into place: one
// that comes then ends the program once both are in place. The handler is installed from the
// first temporary file until the last is gone, and not at all for a signal that the program was
// started ignoring (nohup).

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t signalCount = sizeof endingSignals / sizeof endingSignals[0];

TempRecord<char, 4096> recorded;
bool watching = false;
struct sigaction beforeWatching[signalCount];

void removeTempsAndEnd(int caught) {
    for (const auto& temp : recorded.places) {
        if (temp.owner != nullptr) unlink(temp.name);
    }
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(caught, &fallback, nullptr);
    // Blocked while this handler runs: it arrives as soon as the handler returns, and ends the
    // program with the default action.
    raise(caught);
}

// While one exists, the ending signals wait; they arrive when it goes.
struct HeldEndings {
    sigset_t before;

    HeldEndings() {
        sigset_t ending;
        sigemptyset(&ending);
        for (int each : endingSignals)
            sigaddset(&ending, each);
        sigprocmask(SIG_BLOCK, &ending, &before);
    }
    ~HeldEndings() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    HeldEndings(const HeldEndings&) = delete;
    HeldEndings& operator=(const HeldEndings&) = delete;
};

// From now on the ending signals remove the recorded files first.
void watchEndings() {
    if (watching) return;
    watching = true;
    struct sigaction guard = {};
    guard.sa_handler = removeTempsAndEnd;
    sigemptyset(&guard.sa_mask);  // then each of them waits while the handler runs
    for (int each : endingSignals)
        sigaddset(&guard.sa_mask, each);
    for (size_t i = 0; i < signalCount; ++i) {
        sigaction(endingSignals[i], nullptr, &beforeWatching[i]);
        if (beforeWatching[i].sa_handler != SIG_IGN) sigaction(endingSignals[i], &guard, nullptr);
    }
}

// Once no temporary file is left, the signals do what they did before.
void stopWatchingIfDone() {
    if (!watching || !nothingRecorded(recorded)) return;
    watching = false;
    for (size_t i = 0; i < signalCount; ++i)
        sigaction(endingSignals[i], &beforeWatching[i], nullptr);
}

// --- Finding the file --------------------------------------------------------------------------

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

// Checks that the target may be written. `old` tells whether it exists, and with what mode. A
// device or a pipe under the name is opened to be written in place.
Code checkTarget(Replacement& file, bool& exists, struct stat& old) {
    exists = stat(file.target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return isDirectory;
    if (!exists) return 0;
    // Opening it for writing tells whether we may: a read-only file is refused here just as it
    // would be when written in place.
    int fd = open(file.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    if (!S_ISREG(old.st_mode)) {
        // A device or a pipe cannot be replaced by renaming; it gets the bytes directly.
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        file.handle = fd;
        file.inPlace = true;
        return 0;
    }
    close(fd);
    return 0;
}

// Creates the temporary file beside the target, under a name that no other file has.
Code createTemp(Replacement& file) {
    watchEndings();
    for (unsigned attempt = 0;; ++attempt) {
        std::string temp = tempName(file.target, static_cast<unsigned long>(getpid()), attempt);
        if (temp.size() >= sizeof recorded.places[0].name) return ENAMETOOLONG;
        HeldEndings held;
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 100) continue;
            return errno;
        }
        recordTemp(recorded, file, std::string_view(temp));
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
Code keepOwnerAndMode(const Replacement& file, const struct stat& old) {
    int fd = static_cast<int>(file.handle);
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
    file.inPlace = true;
    return 0;
}

// How many bytes written make it worth starting to send them to the disk.
constexpr size_t startWritingAfter = 4 << 20;

// The folder is flushed so that a rename survives a crash. It is only an attempt: the file is in
// place by then whatever happens, and a folder that may be written but not read cannot even be
// opened for it.
void syncFolderOf(const std::string& target) {
    size_t slash = target.rfind('/');
    std::string folder;
    try {
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    } catch (const std::bad_alloc&) {
        return;
    }
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

Code beginReplace(std::string_view name, Replacement& file) {
    if (Code code = followLinks(name, file.target)) return code;
    bool exists = false;
    struct stat old;
    if (Code code = checkTarget(file, exists, old)) return code;
    if (file.inPlace) return 0;

    if (Code code = createTemp(file)) {
        if (exists && folderRefused(code)) return openInPlace(file);
        return code;
    }
    if (exists) {
        if (Code code = keepOwnerAndMode(file, old)) {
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
    // flush in finishWriting has little left to wait for. Only a start: errors show up there.
    if (file.unsynced >= startWritingAfter) {
        sync_file_range(static_cast<int>(file.handle), 0, 0, SYNC_FILE_RANGE_WRITE);
        file.unsynced = 0;
    }
#endif
    return 0;
}

Code finishWriting(Replacement& file) {
    int fd = static_cast<int>(file.handle);
    // A pipe or a device has nothing to flush, and says so.
    if (fsync(fd) != 0 && !(file.inPlace && errno == EINVAL)) return errno;
    file.handle = -1;
    if (close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

Code putInPlace(std::span<Replacement> files, size_t& failed) {
    {
        HeldEndings held;
        for (size_t i = 0; i < files.size(); ++i) {
            Replacement& file = files[i];
            if (file.inPlace) continue;
            if (rename(file.temp.c_str(), file.target.c_str()) != 0) {
                failed = i;
                return errno;
            }
            forgetTemp(recorded, file);
            file.temp.clear();
        }
        for (const Replacement& file : files) {
            if (!file.inPlace) syncFolderOf(file.target);
        }
    }
    stopWatchingIfDone();
    return 0;
}

void abandonReplace(Replacement& file) {
    if (file.handle >= 0) close(static_cast<int>(file.handle));
    file.handle = -1;
    if (!file.temp.empty()) {
        HeldEndings held;
        unlink(file.temp.c_str());
        forgetTemp(recorded, file);
    }
    file.temp.clear();
    stopWatchingIfDone();
}

std::string describe(Code code) {
    return strerror(static_cast<int>(code));
}

}  // namespace files
