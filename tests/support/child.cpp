/*
 * Runs a function in a forked child and brings its text back through a pipe. An empty result
 * travels as "ok", so an empty pipe tells the parent that the child ended before reporting. The
 * parent reads to the end before waiting, so a long result cannot block the child on a full pipe.
 */
#include "support/child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string runInChild(const std::function<std::string()> &body, unsigned seconds) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "cannot make a pipe";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "cannot fork";
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::alarm(seconds);
        std::string result;
        try {
            result = body();
        } catch (const std::exception &e) {
            result = std::string("exception: ") + e.what();
        }
        if (result.empty())
            result = "ok";
        (void)!::write(pipeFds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buf[4096];
    // read returns 0 only when no write end is open, hence the parent closes its own copy first.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        result.append(buf, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // alarm's unhandled SIGALRM ends the child, so that signal means the time ran out.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return "the child took longer than " + std::to_string(seconds) + " s";
    if (result.empty() && WIFSIGNALED(status))
        return std::string("the child was ended by ") + ::strsignal(WTERMSIG(status));
    if (result.empty())
        return "the child died without a word (status " + std::to_string(status) + ")";
    return result == "ok" ? std::string() : result;
}

} // namespace testsupport
