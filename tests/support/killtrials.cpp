/*
 * Tests whether data stays whole when its writer is killed: a child process rewrites it without
 * pause, alternating two versions, and the parent kills the child and checks what is left. The
 * form that takes a file builds a look() callback that compares the text with both versions, then
 * passes on to the form that takes a folder, which runs the rounds. A round goes through pipe,
 * fork, a one-byte ready signal, a delay, the kill, the reaping and look(). KillTrials carries the
 * tally, and the first bad outcome ends the run with failure set.
 */
#include "support/killtrials.h"

#include "platform/files.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <random>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Writes forever, alternating; tells `ready` after the first write. The child
// leaves without running anything of the parent's.
[[noreturn]] void writeForever(const std::function<void(bool)> &write, int ready) {
    try {
        for (bool first = true;; first = !first) {
            write(first);
            // The byte goes out only after a complete write(true), so the delay in the parent
            // starts from a writer known to work; -1 then skips this block in later passes.
            if (ready >= 0) {
                (void)!::write(ready, "x", 1);
                ::close(ready);
                ready = -1;
            }
        }
    } catch (...) {
        ::_exit(3);
    }
}

// Waits for `count` changes in the watched folder (or a second at most).
void awaitChanges(int watch, int count) {
    char buffer[4096];
    while (count > 0) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return;
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        // Records vary in length: a fixed header, then len bytes of name, so the step adds both.
        // One read can return several records, and each lowers count by one.
        for (ssize_t at = 0; at < n && count > 0; --count)
            at += static_cast<ssize_t>(sizeof(inotify_event) +
                                       reinterpret_cast<inotify_event *>(buffer + at)->len);
    }
}

void drain(int watch) {
    char buffer[4096];
    pollfd p{watch, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && ::read(watch, buffer, sizeof buffer) > 0) {
    }
}

std::string fileText(const std::string &file) {
    // A read that yields no value becomes empty text, which is reported as a torn file of 0 bytes
    // unless one of the versions is itself empty.
    return paramset::platform::readFile(file).value_or(std::string());
}

} // namespace

KillTrials runKillTrials(const std::string &file, const std::function<void(bool)> &write,
                         const std::string &first, const std::string &second, int maxRounds,
                         int seconds) {
    return runKillTrials(
        paramset::platform::folderOf(file), write,
        [&]() -> std::string {
            const std::string text = fileText(file);
            if (text == first)
                return "first";
            if (text == second)
                return "second";
            return "a torn file of " + std::to_string(text.size()) + " bytes";
        },
        maxRounds, seconds);
}

KillTrials runKillTrials(const std::string &watchedFolder, const std::function<void(bool)> &write,
                         const std::function<std::string()> &look, int maxRounds, int seconds) {
    KillTrials result;
    const auto started = std::chrono::steady_clock::now();
    // This write in the parent puts a complete first version in place before any child runs, and
    // its duration sets the range of the random delays.
    write(true);
    const auto oneWrite = std::chrono::steady_clock::now() - started;

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 ||
        ::inotify_add_watch(watch, watchedFolder.c_str(),
                            IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        result.failure = "cannot watch " + watchedFolder;
        return result;
    }
    std::mt19937 rng{std::random_device{}()};
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(oneWrite * 2);
    // A write of 3 ms gives delays from 0 to 6000 microseconds; one of 0.1 ms would give only 200,
    // so the upper end is raised to 1000.
    std::uniform_int_distribution<long> anyMoment(0, std::max<long>(span.count(), 1000));
    std::uniform_int_distribution<int> changes(1, 4);
    std::uniform_int_distribution<long> shortly(0, 200);
    // A loaded machine gets more time for the first kTrialsWanted rounds,
    // so that a busy build farm cannot make the trials too few to mean much.
    const auto now = [] { return std::chrono::steady_clock::now(); };
    const auto deadline = now() + std::chrono::seconds(seconds);
    const auto lastChance = now() + std::chrono::seconds(seconds * 8);
    for (; result.rounds < maxRounds &&
           (now() < deadline || (result.rounds < kTrialsWanted && now() < lastChance));
         ++result.rounds) {
        int ready[2];
        if (::pipe(ready) != 0) {
            result.failure = "no pipe";
            break;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            result.failure = "cannot fork";
            break;
        }
        if (child == 0) {
            ::close(ready[0]);
            writeForever(write, ready[1]);
        }
        ::close(ready[1]);
        char byte;
        // The parent has closed its own write end, so a child that dies before its first write
        // gives end of file here instead of blocking forever.
        bool wrote = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (wrote) {
            if (result.rounds % 2 == 0) {
                ::usleep(static_cast<useconds_t>(anyMoment(rng)));
            } else {
                // Events left from earlier rounds or from the child's first write must go, or
                // awaitChanges() would count them and return too early.
                drain(watch);
                awaitChanges(watch, changes(rng));
                ::usleep(static_cast<useconds_t>(shortly(rng)));
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!wrote || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            result.failure = "the writer stopped by itself, status " + std::to_string(status);
            break;
        }
        const std::string seen = look();
        // Leaving by break skips the increment, so rounds counts only the rounds that passed.
        if (seen != "first" && seen != "second") {
            result.failure = "round " + std::to_string(result.rounds) + ": " + seen;
            break;
        }
        (seen == "first" ? result.sawFirst : result.sawSecond)++;
    }
    ::close(watch);
    return result;
}

} // namespace testsupport
