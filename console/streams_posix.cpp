#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/streams.h"
#include "files/files.h"

Console prepareStreams() {
    // A standard stream that was closed when the program started would otherwise leave its
    // number free, and the first file of the save would take it: the dialogue's output would
    // then be written into config.js. Each closed one is held by /dev/null instead.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int held = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
    // A reader that goes away (`quizkonfig < answers | head`) must not kill the run: the
    // author's files are still to be written. Nor must a file-size limit: a write over it then
    // fails with an error, which the save reports, instead of ending the program.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    return {isatty(STDIN_FILENO) != 0, isatty(STDOUT_FILENO) != 0};
}

size_t readInput(char* into, size_t room) {
    for (;;) {
        ssize_t got = read(STDIN_FILENO, into, room);
        if (got < 0 && errno == EINTR) continue;
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
}

// Nobody is listening any more, or the disk is full: the run goes on regardless.
void writeOutput(std::string_view bytes) {
    files::writeAll(STDOUT_FILENO, bytes);
}
void writeError(std::string_view bytes) {
    files::writeAll(STDERR_FILENO, bytes);
}

// A terminal stays open when the program ends.
void titleOwnWindow(std::string_view) {}
void waitInOwnWindow(std::string_view) {}

void dropConsoleInput() {
    if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

size_t consoleWidth() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}
