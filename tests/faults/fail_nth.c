// Preloaded under the real program (LD_PRELOAD) to fail one file operation of a save.
//
// It watches the calls that replacing a file is made of, on files named relative to the current
// folder (the quiz folder): opening, changing the owner and the mode, cutting, writing, flushing,
// giving a file a second name (link), renaming, removing, locking (a save's turn is a lock on the
// folder) and closing. Every such call is numbered from 1 and, when QUIZ_FAIL_LOG names a file,
// recorded there as one line "number kind name". When QUIZ_FAIL_AT is a number (or several joined
// by ","), that call fails with the errno in QUIZ_FAIL_ERRNO (EIO when unset) instead of being
// carried out; a close still releases the descriptor, as it does when the kernel reports an
// error. When QUIZ_PAUSE_AT is a number, the program stops itself (SIGSTOP) just before that
// call, so that a test can send it a signal at that point and let it go on.
//
// When QUIZ_CREATE_ERRNO is set, every file created in the quiz folder fails with that errno, as
// in a folder that may not be written (EACCES); those calls are not numbered.
//
// Without these variables the library only passes the calls on, so the program behaves as it
// does on its own. Standard input, output and error are never touched.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum { maxFds = 1024 };

// What the library knows of a descriptor that it saw opened in the quiz folder.
struct Watched {
    char name[256];
    int isFolder;
    int written;  // opened with O_CREAT or O_TRUNC: a file whose bytes are being written
};

static struct Watched watched[maxFds];
static int isWatched[maxFds];

static long calls;
static long failAt[4] = {-1, -1, -1, -1};
static int failErrno = EIO;
static long pauseAt = -1;
static int createErrno = 0;
static int logFd = -1;

static int (*realOpen)(const char*, int, ...);
static int (*realOpenat)(int, const char*, int, ...);
static ssize_t (*realWrite)(int, const void*, size_t);
static int (*realClose)(int);
static int (*realFsync)(int);
static int (*realFdatasync)(int);
static int (*realFchmod)(int, mode_t);
static int (*realFchown)(int, uid_t, gid_t);
static int (*realRename)(const char*, const char*);
static int (*realRenameat)(int, const char*, int, const char*);
static int (*realRenameat2)(int, const char*, int, const char*, unsigned);
static int (*realFtruncate)(int, off_t);
static int (*realLink)(const char*, const char*);
static int (*realUnlink)(const char*);
static int (*realUnlinkat)(int, const char*, int);
static int (*realFlock)(int, int);

static void findReal(void) {
    if (realOpen) return;
    realOpen = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    realOpenat = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
    realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    realClose = (int (*)(int))dlsym(RTLD_NEXT, "close");
    realFsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    realFdatasync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    realFchmod = (int (*)(int, mode_t))dlsym(RTLD_NEXT, "fchmod");
    realFchown = (int (*)(int, uid_t, gid_t))dlsym(RTLD_NEXT, "fchown");
    realRename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    realRenameat = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    realRenameat2 =
        (int (*)(int, const char*, int, const char*, unsigned))dlsym(RTLD_NEXT, "renameat2");
    realFtruncate = (int (*)(int, off_t))dlsym(RTLD_NEXT, "ftruncate");
    realLink = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    realUnlink = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    realUnlinkat = (int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat");
    realFlock = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
}

__attribute__((constructor)) static void arm(void) {
    findReal();
    const char* at = getenv("QUIZ_FAIL_AT");
    for (int i = 0; at && *at && i < 4; ++i) {
        char* end;
        failAt[i] = strtol(at, &end, 10);
        at = *end == ',' ? end + 1 : NULL;
    }
    const char* code = getenv("QUIZ_FAIL_ERRNO");
    if (code && *code) failErrno = atoi(code);
    const char* pause = getenv("QUIZ_PAUSE_AT");
    if (pause && *pause) pauseAt = atol(pause);
    const char* refuse = getenv("QUIZ_CREATE_ERRNO");
    if (refuse && *refuse) createErrno = atoi(refuse);
    const char* log = getenv("QUIZ_FAIL_LOG");
    if (log && *log) {
        logFd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        // Far above anything the program opens, so that it never shows up as a watched fd.
        if (logFd >= 0) {
            int high = fcntl(logFd, F_DUPFD_CLOEXEC, maxFds);
            if (high >= 0) {
                realClose(logFd);
                logFd = high;
            }
        }
    }
}

static int inQuizFolder(const char* path) {
    return path && path[0] != '/';
}

static int watchedFd(int fd) {
    return fd > 2 && fd < maxFds && isWatched[fd];
}

// Numbers the call and records it, and stops the program if it is to pause here; returns nonzero
// when this is the call that is to fail.
static int count(const char* kind, const char* name) {
    ++calls;
    if (logFd >= 0) {
        char line[512];
        int size = snprintf(line, sizeof line, "%ld %s %s\n", calls, kind, name);
        if (size > 0)
            realWrite(logFd, line, (size_t)size < sizeof line ? (size_t)size : sizeof line);
    }
    if (calls == pauseAt) kill(getpid(), SIGSTOP);
    for (int i = 0; i < 4; ++i) {
        if (calls == failAt[i]) return 1;
    }
    return 0;
}

static void watch(int fd, const char* path, int flags) {
    if (fd <= 2 || fd >= maxFds) return;
    isWatched[fd] = 1;
    snprintf(watched[fd].name, sizeof watched[fd].name, "%s", path);
    watched[fd].isFolder = (flags & O_DIRECTORY) != 0;
    watched[fd].written = (flags & (O_CREAT | O_TRUNC)) != 0;
}

static const char* openKind(int flags) {
    if (flags & O_DIRECTORY) return "open-folder";
    if (flags & O_CREAT) return "create";
    if (flags & O_TRUNC) return "open-in-place";  // the file itself, cut to zero to be written
    // A look at what a file holds (config.js and svar.txt, before a save replaces them): no
    // part of the replacement.
    if ((flags & O_ACCMODE) == O_RDONLY) return "read";
    return "open";
}

static int openWatched(int dirfd, const char* path, int flags, mode_t mode) {
    findReal();
    int relative = inQuizFolder(path) && dirfd == AT_FDCWD;
    if (relative && createErrno && (flags & O_CREAT)) {
        errno = createErrno;
        return -1;
    }
    if (relative && count(openKind(flags), path)) {
        errno = failErrno;
        return -1;
    }
    int fd = realOpenat(dirfd, path, flags, mode);
    if (relative && fd >= 0) watch(fd, path, flags);
    return fd;
}

static mode_t modeArgument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openWatched(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openWatched(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openWatched(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openWatched(dirfd, path, flags, mode);
}

ssize_t write(int fd, const void* bytes, size_t size) {
    findReal();
    if (watchedFd(fd) && count("write", watched[fd].name)) {
        errno = failErrno;
        return -1;
    }
    return realWrite(fd, bytes, size);
}

static int flush(int fd, int (*real)(int)) {
    findReal();
    if (watchedFd(fd) && count(watched[fd].isFolder ? "flush-folder" : "flush", watched[fd].name)) {
        errno = failErrno;
        return -1;
    }
    return real(fd);
}

int fsync(int fd) {
    findReal();
    return flush(fd, realFsync);
}

int fdatasync(int fd) {
    findReal();
    return flush(fd, realFdatasync);
}

int fchmod(int fd, mode_t mode) {
    findReal();
    if (watchedFd(fd) && count("chmod", watched[fd].name)) {
        errno = failErrno;
        return -1;
    }
    return realFchmod(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
    findReal();
    if (watchedFd(fd) && count("chown", watched[fd].name)) {
        errno = failErrno;
        return -1;
    }
    return realFchown(fd, owner, group);
}

int close(int fd) {
    findReal();
    if (!watchedFd(fd)) return realClose(fd);
    // "close-written": the descriptor of a file being written; "close": one only looked at.
    int fail = count(watched[fd].written ? "close-written" : "close", watched[fd].name);
    isWatched[fd] = 0;
    int result = realClose(fd);
    if (fail) {
        errno = failErrno;
        return -1;
    }
    return result;
}

// "cut": a file written in place, cut to zero before its first write; it is written from then on.
int ftruncate(int fd, off_t length) {
    findReal();
    if (watchedFd(fd)) {
        watched[fd].written = 1;
        if (count("cut", watched[fd].name)) {
            errno = failErrno;
            return -1;
        }
    }
    return realFtruncate(fd, length);
}

int ftruncate64(int fd, off_t length) {
    return ftruncate(fd, length);
}

// "link": the old config.js kept under a second name while the files are renamed.
int link(const char* from, const char* to) {
    findReal();
    if (inQuizFolder(from) && inQuizFolder(to)) {
        char both[520];
        snprintf(both, sizeof both, "%s>%s", from, to);
        if (count("link", both)) {
            errno = failErrno;
            return -1;
        }
    }
    return realLink(from, to);
}

static int renameCounted(const char* from, const char* to) {
    if (!inQuizFolder(from) || !inQuizFolder(to)) return 0;
    char both[520];
    snprintf(both, sizeof both, "%s>%s", from, to);
    return count("rename", both);
}

int rename(const char* from, const char* to) {
    findReal();
    if (renameCounted(from, to)) {
        errno = failErrno;
        return -1;
    }
    return realRename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    findReal();
    if (fromDir == AT_FDCWD && toDir == AT_FDCWD && renameCounted(from, to)) {
        errno = failErrno;
        return -1;
    }
    return realRenameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    findReal();
    if (fromDir == AT_FDCWD && toDir == AT_FDCWD && renameCounted(from, to)) {
        errno = failErrno;
        return -1;
    }
    return realRenameat2(fromDir, from, toDir, to, flags);
}

// "remove": a file taken away, such as the old config.js's second name once the renames are
// done, or an answer log whose answers are in svar.txt.
int unlink(const char* path) {
    findReal();
    if (inQuizFolder(path) && count("remove", path)) {
        errno = failErrno;
        return -1;
    }
    return realUnlink(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    findReal();
    if (dirfd == AT_FDCWD && inQuizFolder(path) && count("remove", path)) {
        errno = failErrno;
        return -1;
    }
    return realUnlinkat(dirfd, path, flags);
}

// "lock": the folder locked for a save's turn, or an answer log held while its run writes it.
int flock(int fd, int operation) {
    findReal();
    if (watchedFd(fd) && count("lock", watched[fd].name)) {
        errno = failErrno;
        return -1;
    }
    return realFlock(fd, operation);
}
