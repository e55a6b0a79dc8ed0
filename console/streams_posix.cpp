#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/streams.h"

namespace {

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;  // nobody is listening any more; the run goes on regardless
        bytes.remove_prefix(static_cast<size_t>(done));
    }
}

}  // namespace

void prepareStreams() {
    // A reader that goes away (`quizkonfig < answers | head`) must not kill the run: the
    // author's files are still to be written.
    signal(SIGPIPE, SIG_IGN);
}

size_t readInput(char* into, size_t room) {
    for (;;) {
        ssize_t got = read(STDIN_FILENO, into, room);
        if (got < 0 && errno == EINTR) continue;
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
}

bool standardInputFile(InputFile& file) {
    struct stat info;
    if (fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (at < 0 || at >= info.st_size) return false;
    file = {STDIN_FILENO, static_cast<uint64_t>(at), static_cast<uint64_t>(info.st_size - at)};
    return true;
}

void writeOutput(std::string_view bytes) {
    writeAll(STDOUT_FILENO, bytes);
}
void writeError(std::string_view bytes) {
    writeAll(STDERR_FILENO, bytes);
}

// A terminal stays open when the program ends.
void titleOwnWindow(std::string_view) {}
void waitInOwnWindow(std::string_view) {}
