// benchprocess.h: a whole program run as an administrator runs it, for the
// benchmarks that measure processes side by side.
#pragma once

#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char **environ;

namespace benchsupport {

// What a process took: processor time, user and system, and its peak
// resident size.
struct ProcessCost {
    double cpuSeconds = 0;
    long peakKibibytes = 0;
};

// Runs the program with empty input; its output and errors go to an
// anonymous in-memory file that is dropped afterwards, so no file or device
// outside the benchmark is written. Its exit code, or -1.
inline int runProcess(const std::vector<std::string> &words, ProcessCost *cost = nullptr) {
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    const int input = ::memfd_create("bench-input", MFD_CLOEXEC);
    const int output = ::memfd_create("bench-output", MFD_CLOEXEC);
    if (input < 0 || output < 0) {
        for (int fd : {input, output})
            if (fd >= 0)
                ::close(fd);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input);
    ::close(output);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return -1;
    if (cost) {
        cost->cpuSeconds =
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        cost->peakKibibytes = usage.ru_maxrss;
    }
    return WEXITSTATUS(status);
}

} // namespace benchsupport
