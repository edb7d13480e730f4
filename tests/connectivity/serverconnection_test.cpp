#include "network.h"

#include "connectivity/httptestthread.h"
#include "connectivity/serverconnection.h"
#include "connectivity/uiloop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using connectivitytest::Network;
using connectivitytest::originServer;
using paramset::connectivity::Clock;
using paramset::connectivity::ConnectionTest;
using paramset::connectivity::CreateHttpTestThread;
using paramset::connectivity::RunConnectionTest;
using paramset::connectivity::RunConnectionTestHere;
using paramset::connectivity::TestServerConnection;
using paramset::connectivity::TZVThread;
using namespace std::chrono_literals;

namespace {

class ServerConnection : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_PEER(&net.origin);
        ASSERT_PEER(&net.silent);
    }
    // Every test thread of the process has ended and been freed.
    static bool threadsEnd(std::chrono::milliseconds limit) {
        const Clock::time_point deadline = Clock::now() + limit;
        while (TZVThread::LiveThreads() > 0) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    Network &net = Network::get();
};

TEST_F(ServerConnection, ReturnsTheFirstResultAndLeavesTheMessage) {
    struct Case {
        const char *path;
        bool success;
    } cases[] = {{"", true}, {"status/404", false}, {"status/500", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        std::string message = "caller's";
        EXPECT_EQ(TestServerConnection(originServer(c.path), message, 5000), c.success);
        EXPECT_EQ(message, "caller's");
    }
    EXPECT_TRUE(threadsEnd(3s));
}

TEST_F(ServerConnection, TellsTheWorkersMessageAndTiming) {
    const auto test = RunConnectionTest(originServer("status/403"), 5000);
    EXPECT_FALSE(test.Success);
    EXPECT_FALSE(test.TimedOut);
    EXPECT_EQ(test.TestMessage, "禁止访问");
    EXPECT_GT(test.Elapsed.count(), 0);
    EXPECT_LE(test.WakeDelay, test.Elapsed);
}

TEST_F(ServerConnection, OnTheCallersThreadTheResultsAreTheSame) {
    // Each case through both ways: the thread's result is the reference.
    const int silent = net.silent.port(), refused = net.refusing.port();
    paramset::connectivity::TServerInfo noAddress = originServer();
    noAddress.Address.clear();
    // libcurl itself would wait whole seconds, here 2, for a silent server.
    const int justOverASecond = 1001;
    struct Case {
        const char *name;
        paramset::connectivity::TServerInfo server;
        int timeoutMs;
        bool success, timedOut;
        const char *message, *cause;
    } cases[] = {
        {"success", originServer(), 5000, true, false, "", ""},
        {"status", originServer("status/404"), 5000, false, false, "目标地址无法到达",
         "the server answered HTTP 404"},
        {"refused", originServer({}, refused), 5000, false, false, "网络连接异常",
         "connection refused by the server"},
        {"no address", noAddress, 5000, false, false, "", ""},
        {"silent", originServer({}, silent), justOverASecond, false, true, "",
         "no result within 1001 ms"},
    };
    for (const Case &c : cases) {
        for (auto run : {&RunConnectionTest, &RunConnectionTestHere}) {
            const bool here = run == &RunConnectionTestHere;
            SCOPED_TRACE(std::string(c.name) + (here ? ", here" : ", on a thread"));
            const Clock::time_point start = Clock::now();
            const ConnectionTest test = run(c.server, c.timeoutMs);
            const auto took = Clock::now() - start;
            EXPECT_EQ(test.Success, c.success);
            EXPECT_EQ(test.TimedOut, c.timedOut);
            EXPECT_EQ(test.TestMessage, c.message);
            EXPECT_EQ(test.Cause, c.cause);
            EXPECT_LE(test.Elapsed, took);
            if (c.timedOut) {
                // Cut when the caller's time is up, not at libcurl's own limit.
                EXPECT_GE(took, std::chrono::milliseconds(c.timeoutMs));
                EXPECT_LT(took, 2s);
            }
            if (here) {
                EXPECT_EQ(test.WakeDelay.count(), 0);
            }
        }
    }
    // No time at all is a time-out here, whatever the server; on a thread it
    // depends on whether the result is in at the first look.
    const ConnectionTest none = RunConnectionTestHere(originServer(), 0);
    EXPECT_TRUE(none.TimedOut);
    EXPECT_FALSE(none.Success);
    EXPECT_EQ(none.Cause, "no result within 0 ms");
    EXPECT_TRUE(threadsEnd(5s));
}

TEST_F(ServerConnection, ACallerWhoseTimeIsUpGetsAConnectionErrorAndTheThreadEndsLater) {
    const int timeoutMs = 400;
    std::string message = "caller's";
    const Clock::time_point start = Clock::now();
    {
        // The message lives in this scope only: the thread must not reach
        // it after the call returned.
        EXPECT_FALSE(TestServerConnection(originServer({}, net.silent.port()), message, timeoutMs));
    }
    const auto took = Clock::now() - start;
    EXPECT_EQ(message, "网络连接异常");
    EXPECT_GE(took, std::chrono::milliseconds(timeoutMs));
    EXPECT_LT(took, std::chrono::milliseconds(timeoutMs) + 1500ms);
    // The request times out inside the thread on its own, after the caller.
    EXPECT_TRUE(threadsEnd(5s));
}

TEST_F(ServerConnection, TheProcessMayExitWhileAThreadIsStillInItsRequest) {
    // Nobody waits for a thread at exit: the program ends at once, without
    // a crash, while a thread nobody stopped is still inside its request.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int silentPort = net.silent.port();
    const Clock::time_point start = Clock::now();
    EXPECT_EXIT(
        {
            auto thread = CreateHttpTestThread(originServer({}, silentPort), 10000, 5000, nullptr);
            std::string message;
            TestServerConnection(originServer({}, silentPort), message, 200);
            std::exit(thread->TestCount() == 0 && !thread->Terminated() ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST_F(ServerConnection, OtherThreadsEventsRunWhileItWaits) {
    // A window that waits keeps processing its messages: the result event
    // of another window's thread runs meanwhile, on the waiting thread.
    bool raised = false;
    std::thread::id ranOn;
    auto other = CreateHttpTestThread(originServer(), 10000, 2000, [&](bool &, std::string &) {
        raised = true;
        ranOn = std::this_thread::get_id();
    });
    std::string message;
    EXPECT_FALSE(TestServerConnection(originServer({}, net.silent.port()), message, 1000));
    other->Stop();
    EXPECT_TRUE(raised);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    other.reset();
    EXPECT_TRUE(threadsEnd(5s));
}

} // namespace
