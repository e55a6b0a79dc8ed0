#include "files/open_page.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <csignal>
#include <string>

#include "files/files.h"

extern char** environ;

namespace {

// xdg-open that finds no browser says so by its status, at once; one that has handed the page
// over ends as quickly. A desktop without such a helper keeps it running as long as the browser
// is open: after this long it is taken as opened and left to run.
constexpr int checksForAFailure = 40;
constexpr long checkEvery = 25'000'000;  // nanoseconds

// Whether the opener ended with a failure within its first second.
bool failedAtOnce(pid_t opener) {
    for (int i = 0; i < checksForAFailure; ++i) {
        int status = 0;
        pid_t ended = waitpid(opener, &status, WNOHANG);
        if (ended == opener) return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        if (ended < 0) return false;
        timespec pause{0, checkEvery};
        nanosleep(&pause, nullptr);
    }
    return false;
}

}  // namespace

bool openPage(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    std::string path = files::currentFolder();
    if (path.empty() || path[0] != '/') return false;
    if (path.back() != '/') path.push_back('/');
    path.append(name);

    // None of the run's standard streams: the browser must not read the author's answers nor
    // write into the dialogue. A session of its own, so that Ctrl+C at this console does not
    // reach it, and the signals as a new program has them.
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&streams, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&streams, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char opener[] = "xdg-open";
    char* arguments[] = {opener, path.data(), nullptr};
    pid_t child = 0;
    int failed = posix_spawnp(&child, opener, &streams, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&streams);
    return failed == 0 && !failedAtOnce(child);
}
