// A writer killed at any moment leaves proxy.ini as it was before the write
// or as the write made it, never a mixture.
#include "commconfig/proxystore.h"

#include "platform/files.h"
#include "support/installation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <poll.h>
#include <random>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cc = paramset::commconfig;

namespace {

const char kProxyIni[] = "sysdrive/VelMora/common/proxy.ini";

cc::TProxyInfor recordA() { return {true, 2, "a.example", 1080, true, "alice", "first secret"}; }
cc::TProxyInfor recordB() { return {false, 1, "b.example", 3128, false, "bob", "second"}; }

// Writes forever, alternating the two records; tells `ready` after the first
// write. Only the store runs here, and the child leaves without running
// anything of the parent's.
[[noreturn]] void writeForever(const std::string &file, int ready) {
    try {
        for (bool first = true;; first = !first) {
            cc::WriteProxyInfor(first ? recordA() : recordB(), "NetWork", file);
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

} // namespace

TEST(AtomicWrite, KilledWriterLeavesTheOldOrTheNewFile) {
    testsupport::TempInstallation tmp;
    // Enough other sections that one write takes a moment.
    std::string filler;
    for (int i = 0; i < 800; ++i)
        filler += "[Group" + std::to_string(i) + "]\r\nProxyServer=host" + std::to_string(i) +
                  ".example\r\nProxyPort=" + std::to_string(1000 + i) + "\r\n\r\n";
    tmp.writeFile(kProxyIni, filler);
    const std::string file = tmp.path(kProxyIni);

    const auto started = std::chrono::steady_clock::now();
    cc::WriteProxyInfor(recordA(), "NetWork", file);
    const auto oneWrite = std::chrono::steady_clock::now() - started;
    const std::string textA = tmp.readFile(kProxyIni);
    cc::WriteProxyInfor(recordB(), "NetWork", file);
    const std::string textB = tmp.readFile(kProxyIni);
    ASSERT_NE(textA, textB);

    // Most of a write is reading and editing the text; the moments that
    // matter are the few when files change. Half the kills come at a random
    // moment, half right after one of the folder's first changes.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, paramset::platform::folderOf(file).c_str(),
                                  IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO),
              0);

    std::mt19937 rng{std::random_device{}()};
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(oneWrite * 2);
    std::uniform_int_distribution<long> anyMoment(0, std::max<long>(span.count(), 1000));
    std::uniform_int_distribution<int> changes(1, 4);
    std::uniform_int_distribution<long> shortly(0, 200);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    int rounds = 0, sawA = 0, sawB = 0;
    for (; rounds < 80 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            writeForever(file, ready[1]);
        }
        ::close(ready[1]);
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer failed before its first write";
        ::close(ready[0]);
        if (rounds % 2 == 0) {
            ::usleep(static_cast<useconds_t>(anyMoment(rng)));
        } else {
            drain(watch);
            awaitChanges(watch, changes(rng));
            ::usleep(static_cast<useconds_t>(shortly(rng)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        const std::string text = tmp.readFile(kProxyIni);
        ASSERT_TRUE(text == textA || text == textB)
            << "round " << rounds << ": a torn file of " << text.size() << " bytes";
        EXPECT_EQ(cc::ReadProxyInfor("NetWork", file).server,
                  text == textA ? "a.example" : "b.example");
        (text == textA ? sawA : sawB)++;
    }
    ::close(watch);
    EXPECT_GE(rounds, 20);
    std::cout << rounds << " kills: " << sawA << " left the first record, " << sawB
              << " the second\n";
}
