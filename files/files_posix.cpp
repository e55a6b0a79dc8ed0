#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>

#include "files/files.h"
#include "files/temp_name.h"
#include "files/temp_record.h"
#include "files/waiting.h"

namespace files {

const Code outOfMemory = ENOMEM;

namespace {

// --- Temporary files that a signal must not leave behind ------------------------------------
//
// Ctrl+C (SIGINT), a hang-up (SIGHUP) or a termination request (SIGTERM) that arrives during a
// save first removes every temporary file and then ends the program as the signal would have. The
// files' names are kept in a record of plain buffers, for a handler may not allocate. The signals
// are deferred while the files and the record change together, so that a handler never sees one
// without the other, and while the files are renamed into place: one that comes then ends the
// program once both are in place (or both put back). The handler is installed for the whole save,
// and not at all for a signal that the program was started ignoring (nohup).

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t signalCount = sizeof endingSignals / sizeof endingSignals[0];

constinit TempRecord<char, 4096> recorded;
bool watching = false;
struct sigaction beforeWatching[signalCount];

void removeTempsAndEnd(int caught) {
    for (const auto& temp : recorded.places) {
        if (temp.owner != nullptr) unlink(temp.name);
    }
    // The signal gets back what it did before the save (its default action, which ends the
    // program, unless whoever started it chose otherwise). Blocked while this handler runs, it
    // arrives again as soon as the handler returns.
    for (size_t i = 0; i < signalCount; ++i) {
        if (endingSignals[i] == caught) sigaction(caught, &beforeWatching[i], nullptr);
    }
    raise(caught);
}

// While one exists, the ending signals are deferred: they arrive when it goes.
struct DeferredEndings {
    sigset_t before;

    DeferredEndings() {
        sigset_t ending;
        sigemptyset(&ending);
        for (int each : endingSignals)
            sigaddset(&ending, each);
        sigprocmask(SIG_BLOCK, &ending, &before);
    }
    ~DeferredEndings() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    DeferredEndings(const DeferredEndings&) = delete;
    DeferredEndings& operator=(const DeferredEndings&) = delete;
};

// Temporary names are never used twice in a run: a name that a failed try could not remove, or
// that another program still has, is not tried again.
unsigned nextAttempt = 0;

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

// Once the save is over, the signals do what they did before.
void unwatchEndings() {
    if (!watching) return;
    watching = false;
    for (size_t i = 0; i < signalCount; ++i)
        sigaction(endingSignals[i], &beforeWatching[i], nullptr);
}

// Calls `visit(folder, name)` for each entry of the folder `path`, `folder` being the open
// folder for the calls that take a name in it. A folder that cannot be read has no entries.
template <class Visit>
void eachEntry(const char* path, Visit visit) {
    DIR* folder = opendir(path);
    if (folder == nullptr) return;
    while (const dirent* entry = readdir(folder))
        visit(dirfd(folder), entry->d_name);
    closedir(folder);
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
        file.direct = true;
        return 0;
    }
    close(fd);
    return 0;
}

// Creates the temporary file beside the target, under a name that no other file has.
Code createTemp(Replacement& file) {
    return firstFreeName([&](unsigned, bool& taken) -> Code {
        std::string temp =
            tempName(file.target, static_cast<unsigned long>(getpid()), nextAttempt++);
        if (temp.size() >= sizeof recorded.places[0].name) return ENAMETOOLONG;
        DeferredEndings deferred;
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            taken = errno == EEXIST;
            return errno;
        }
        recordTemp(recorded, &file, std::string_view(temp));
        file.handle = fd;
        return 0;
    });
}

// An owner or group that this user may not give a file (an ordinary user's file stays theirs).
bool notAllowed(int code) {
    return code == EPERM || code == EINVAL;
}

// Gives the temporary file the old file's owner, group and permission bits, as far as the system
// lets this user. Root keeps all of them, so that a teacher's files that an administrator saves
// stay the teacher's. An ordinary user keeps the group if a member of it; if not, the members of
// the file's new group were strangers to the old file, and get what others had there.
Code copyOwnerAndMode(const Replacement& file, const struct stat& old) {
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

// Not cut yet: that waits for the first write, once every file of the save has been opened.
Code openInPlace(Replacement& file) {
    int fd = open(file.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    file.handle = fd;
    file.direct = true;
    file.cutFirst = true;
    return 0;
}

// Removes the temporary files that killed runs left in `folder` for files named `targets`: names
// of this program's own pattern whose process no longer runs. A process that runs (or that this
// user may not signal, which runs too) keeps its files, even if its number was reused.
// A folder that may not be read has none: its leftovers stay.
void removeLeftovers(const std::string& folder, std::initializer_list<std::string_view> targets) {
    unsigned long self = static_cast<unsigned long>(getpid());
    eachEntry(folder.c_str(), [&](int found, const char* name) {
        for (std::string_view target : targets) {
            std::optional<unsigned long> owner = tempOwner(name, target);
            if (!owner || *owner == self || *owner > static_cast<unsigned long>(INT32_MAX)) {
                continue;
            }
            if (kill(static_cast<pid_t>(*owner), 0) != 0 && errno == ESRCH) {
                unlinkat(found, name, 0);
            }
        }
    });
}

// The name of a file in its folder, without the folder.
std::string_view nameOf(const std::string& path) {
    return std::string_view(path).substr(path.rfind('/') + 1);
}

// The folder of a file named by its path; "." for a plain name.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The first file's old one, kept reachable under a second name while the renames go on.
struct OldAside {
    std::string name;   // empty: not kept
    bool none = false;  // there was no old file: putting back means removing the new one
};

// Where a rename went through and a later one failed, the first file's old one is put back from
// the name that kept it. Returns whether it was.
bool putBack(const Replacement& first, OldAside& aside) {
    if (aside.none) return unlink(first.target.c_str()) == 0;
    if (aside.name.empty() || rename(aside.name.c_str(), first.target.c_str()) != 0) return false;
    aside.name.clear();
    return true;
}

// Gives the old file of `file` a second name, hidden beside it, so that it can be put back if a
// later rename fails. Not kept when the system has no second names for it (a memory stick's
// FAT): the save then goes on without it, and a split that comes is named.
OldAside setOldAside(const Replacement& file) {
    OldAside aside;
    try {
        Code code = firstFreeName([&](unsigned, bool& taken) -> Code {
            aside.name = tempName(file.target, static_cast<unsigned long>(getpid()), nextAttempt++);
            if (aside.name.size() >= sizeof recorded.places[0].name) return ENAMETOOLONG;
            if (link(file.target.c_str(), aside.name.c_str()) == 0) return 0;
            aside.none = errno == ENOENT;
            taken = errno == EEXIST;
            return errno;
        });
        if (!code) {
            recordTemp(recorded, &oldAsideFile, std::string_view(aside.name));
            return aside;
        }
    } catch (const std::bad_alloc&) {
    }
    aside.name.clear();
    return aside;
}

// How many bytes written make it worth starting to send them to the disk.
constexpr size_t startWritingAfter = 4 << 20;

// The folder is flushed so that a rename survives a crash. It is only an attempt: the file is in
// place by then whatever happens, and a folder that may be written but not read cannot even be
// opened for it.
void syncFolderOf(const std::string& target) {
    std::string folder;
    try {
        folder = folderOf(target);
    } catch (const std::bad_alloc&) {
        return;
    }
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

void sleepFor(unsigned milliseconds) {
    usleep(milliseconds * 1000);
}

void beginSave(const Watch&) {
    // No file here waits for another program: POSIX locks are advisory.
    watchEndings();
    removeLeftovers(".", {"config.js", "bildeliste.txt", "svar.txt"});
}

void endSave() {
    unwatchEndings();
}

Code beginReplace(std::string_view name, Replacement& file) {
    file.name = name;
    if (Code code = followLinks(name, file.target)) return code;
    // A file replaced through a link has its temporary files beside the link's target, and
    // there a killed run left them.
    if (file.target != name) removeLeftovers(folderOf(file.target), {nameOf(file.target)});
    bool exists = false;
    struct stat old;
    if (Code code = checkTarget(file, exists, old)) return code;
    if (file.direct) return 0;

    if (Code code = createTemp(file)) {
        if (exists && folderRefused(code)) return openInPlace(file);
        return code;
    }
    if (exists) {
        if (Code code = copyOwnerAndMode(file, old)) {
            abandonReplace(file);  // the caller gets a failure to open and has nothing to clean up
            return code;
        }
    }
    return 0;
}

Code writeReplace(Replacement& file, std::string_view bytes) {
    if (file.cutFirst) {
        if (ftruncate(static_cast<int>(file.handle), 0) != 0) return errno;
        file.cutFirst = false;
    }
    if (Code code = writeAll(file.handle, bytes)) return code;
    file.unsynced += bytes.size();
#if defined(__linux__)
    // A long file is sent to the disk while the rest of it is still being rendered, so that the
    // flush in flushReplace has little left to wait for. Only a start: errors show up there.
    if (file.unsynced >= startWritingAfter) {
        sync_file_range(static_cast<int>(file.handle), 0, 0, SYNC_FILE_RANGE_WRITE);
        file.unsynced = 0;
    }
#endif
    return 0;
}

Code writeAll(intptr_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = write(static_cast<int>(handle), bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        if (done == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    return 0;
}

Code flushReplace(Replacement& file) {
    int fd = static_cast<int>(file.handle);
    // A pipe or a device has nothing to flush, and says so.
    if (fsync(fd) != 0 && !(file.direct && errno == EINVAL)) return errno;
    file.handle = -1;
    if (close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

Failure commitReplaces(std::span<Replacement> files, FollowingRename* following) {
    {
        // A rename over a file needs nothing of it that the check before writing did not see:
        // another program's open file is replaced all the same.
        DeferredEndings deferred;
        OldAside aside;
        if (files.size() > 1 && !files[0].direct) aside = setOldAside(files[0]);
        Failure failed;
        for (size_t i = 0; i < files.size(); ++i) {
            Replacement& file = files[i];
            if (file.direct) continue;
            if (rename(recordOf(recorded, &file)->name, file.target.c_str()) != 0) {
                failed = {"write", file.name, errno, i > 0 && !putBack(files[0], aside)};
                break;
            }
            forgetTemp(recorded, &file);
        }
        if (!failed.code && following != nullptr) renameFollowing(*following);
        if (!aside.name.empty()) unlink(aside.name.c_str());
        forgetTemp(recorded, &oldAsideFile);
        if (failed.code) return failed;
    }
    // After the renames, and with the ending signals let through again: a flush that takes long
    // keeps nobody from stopping the program, and the files are in place whatever it does.
    for (const Replacement& file : files) {
        if (!file.direct) syncFolderOf(file.target);
    }
    return {};
}

void abandonReplace(Replacement& file) {
    if (file.handle >= 0) close(static_cast<int>(file.handle));
    file.handle = -1;
    DeferredEndings deferred;
    if (auto* place = recordOf(recorded, &file)) {
        unlink(place->name);
        place->owner = nullptr;
    }
}

namespace {
int turn = -1;  // the folder, locked, while this run has its turn
}

Code takeTurn(WaitNotice notice) {
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 0;
    // The save opens one file at a time; where the lock would take the last descriptor that the
    // process may have, the save goes without a turn rather than not at all.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(folder) + 1 >= limit.rlim_cur) {
        close(folder);
        return 0;
    }
    // Another run's turn is waited for as a held file is.
    auto othersTurn = [](Code code) { return code == EWOULDBLOCK || code == EINTR; };
    Code code = waitWhileHeld(
        [&]() -> Code { return flock(folder, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }, othersTurn,
        [&] {
            if (notice != nullptr) notice("config.js");
        });
    if (!code) {
        turn = folder;
        return 0;
    }
    close(folder);
    // No locks here: no turns either.
    return othersTurn(code) ? code : 0;
}

void endTurn() {
    if (turn < 0) return;
    close(turn);  // and the lock goes with it
    turn = -1;
}

Code readWhole(std::string_view name, std::string& bytes) {
    int fd;
    do {
        // A named pipe under a name that the program looks at on its own (config.js, svar.txt)
        // would hold the opening until some program writes to it: the run would hang before
        // its first prompt. Opened without waiting, a pipe that nobody writes reads as empty.
        fd = open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    // The reads wait as usual: a pipe given by name (`quizkonfig <(...)`) gives all its bytes.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A folder opens for reading, but gives no bytes.
    struct stat about;
    Code code = fstat(fd, &about) == 0 && S_ISDIR(about.st_mode) ? isDirectory : 0;
    char piece[64 * 1024];
    while (code == 0) {
        ssize_t got = read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) code = errno;
        if (got <= 0) break;
        bytes.append(piece, static_cast<size_t>(got));
    }
    close(fd);
    return code;
}

// No program holds a file against reading here: an advisory lock keeps nobody out.
Code readWholeWaiting(std::string_view name, std::string& bytes, WaitNotice) {
    return readWhole(name, bytes);
}

bool isHeld(Code) {
    return false;
}

bool isMissing(Code code) {
    return code == ENOENT || code == ENOTDIR;
}

bool isFile(std::string_view name) {
    struct stat about;
    return stat(std::string(name).c_str(), &about) == 0 && !S_ISDIR(about.st_mode);
}

std::string currentFolder() {
    std::string folder(4096, '\0');
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return ".";
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

std::string describe(Code code) {
    return strerror(static_cast<int>(code));
}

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
    // the file system has no locks, the file is written all the same, only not seen as in use.
    flock(fd, LOCK_EX | LOCK_NB);
    handle = fd;
    return 0;
}

bool inUse(std::string_view name) {
    int fd = open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

Code syncFile(intptr_t handle) {
    return fsync(static_cast<int>(handle)) == 0 ? 0 : errno;
}

Code cutBack(intptr_t handle, uint64_t length) {
    return ftruncate(static_cast<int>(handle), static_cast<off_t>(length)) == 0 ? 0 : errno;
}

void closeFile(intptr_t& handle) {
    if (handle < 0) return;
    close(static_cast<int>(handle));
    handle = -1;
}

bool holdExisting(std::string_view name, intptr_t& handle) {
    int fd = open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // Taken only where nobody holds it: a lock is no wait.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        return false;
    }
    handle = fd;
    return true;
}

Code renameHeld(intptr_t, std::string_view from, std::string_view to, bool& taken) {
    // The lock is the open file's, and goes with it to the new name.
    std::string source(from), target(to);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        taken = errno == EEXIST;
        return errno;
    }
    // A file system that cannot refuse to replace in the rename itself: a second name, which
    // cannot be one that a file has, then the first one removed.
    if (link(source.c_str(), target.c_str()) != 0) {
        taken = errno == EEXIST;
        return errno;
    }
    return unlink(source.c_str()) == 0 ? 0 : errno;
}

Code removeHeld(intptr_t& handle, std::string_view name) {
    Code code = unlink(std::string(name).c_str()) == 0 ? 0 : errno;
    closeFile(handle);
    return code;
}

void removeFile(std::string_view name) {
    unlink(std::string(name).c_str());
}

std::vector<Found> findFiles(std::string_view prefix, std::string_view suffix) {
    std::vector<Found> found;
    eachEntry(".", [&](int folder, const char* entry) {
        std::string_view name = entry;
        if (!name.starts_with(prefix) || !name.ends_with(suffix)) return;
        struct stat about;
        if (fstatat(folder, entry, &about, 0) != 0 || !S_ISREG(about.st_mode)) return;
        int64_t written =
            static_cast<int64_t>(about.st_mtim.tv_sec) * 1000000000 + about.st_mtim.tv_nsec;
        found.push_back({std::string(name), written, inUse(name)});
    });
    return found;
}

std::vector<std::string> fileNames() {
    std::vector<std::string> names;
    eachEntry(".", [&](int folder, const char* entry) {
        struct stat about;
        if (fstatat(folder, entry, &about, 0) == 0 && S_ISREG(about.st_mode)) {
            names.emplace_back(entry);
        }
    });
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace files
