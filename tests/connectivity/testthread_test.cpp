#include "network.h"

#include "connectivity/httptestthread.h"
#include "connectivity/uiloop.h"
#include "platform/debuglog.h"
#include "support/becomes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

using connectivitytest::Network;
using connectivitytest::originServer;
using paramset::connectivity::CallQueueLoop;
using paramset::connectivity::Clock;
using paramset::connectivity::CreateHttpTestThread;
using paramset::connectivity::THttpTestThread;
using paramset::connectivity::TZVThread;
using namespace std::chrono_literals;

namespace {

using testsupport::becomes;

// The smallest thread of its own: counts its runs until stopped.
class CountingThread final : public TZVThread {
public:
    explicit CountingThread(std::shared_ptr<CallQueueLoop> loop)
        : TZVThread("TCountingThread", std::move(loop)) {}
    static std::shared_ptr<CountingThread> Create(std::shared_ptr<CallQueueLoop> loop,
                                                  bool suspended) {
        auto thread = std::make_shared<CountingThread>(std::move(loop));
        Launch(thread, suspended);
        return thread;
    }
    std::atomic<int> runs{0};

protected:
    void Execute() override {
        ++runs;
        while (SleepUnlessStopped(10s)) {
        }
    }
};

// A user-interface thread that gets to a handed call at once, on the spot,
// but only after `before` ran: with a stop there, the stop reaches the call
// before the waiting worker can notice it.
class ImmediateLoop final : public paramset::connectivity::UiLoop {
public:
    std::function<void()> before;
    void post(std::function<void()> call) override {
        if (before)
            before();
        call();
    }
    void wake() override {}
    bool waitUntil(const std::function<bool()> &ready, Clock::time_point) override {
        return ready();
    }
};

// Hands one call to the user-interface thread and keeps what came of it.
class SynchronizingThread final : public TZVThread {
public:
    explicit SynchronizingThread(std::shared_ptr<ImmediateLoop> loop)
        : TZVThread("TSynchronizingThread", std::move(loop)) {}
    static std::shared_ptr<SynchronizingThread> Create(std::shared_ptr<ImmediateLoop> loop) {
        auto thread = std::make_shared<SynchronizingThread>(std::move(loop));
        Launch(thread, true);
        return thread;
    }
    std::atomic<bool> called{false};
    std::atomic<bool> synchronized{false};
    std::atomic<bool> finished{false};

protected:
    void Execute() override {
        synchronized = Synchronize([this] { called = true; });
        finished = true;
    }
};

TEST(ZVThread, ACallHandedToTheUserInterfaceThreadRunsUnlessAStopCameFirst) {
    for (const bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stopped" : "not stopped");
        auto loop = std::make_shared<ImmediateLoop>();
        auto thread = SynchronizingThread::Create(loop);
        std::weak_ptr<SynchronizingThread> weak = thread;
        if (stopFirst)
            loop->before = [weak] {
                if (auto t = weak.lock())
                    t->Stop();
            };
        thread->Start();
        ASSERT_TRUE(becomes([&] { return thread->finished.load(); }, 5s));
        EXPECT_EQ(thread->called.load(), !stopFirst);
        EXPECT_EQ(thread->synchronized.load(), !stopFirst);
        thread->Stop();
    }
}

// The debugger output of this platform is stderr, and only when switched on.
class DebugOutputOn {
public:
    DebugOutputOn() { paramset::platform::setDebugOutputEnabled(true); }
    ~DebugOutputOn() { paramset::platform::setDebugOutputEnabled(false); }
};

TEST(ZVThread, ASuspendedThreadRunsOnlyOnceStarted) {
    auto loop = std::make_shared<CallQueueLoop>();
    DebugOutputOn debugging;
    testing::internal::CaptureStderr();
    auto thread = CountingThread::Create(loop, true);
    ASSERT_TRUE(becomes([&] { return thread->ThreadID() != 0; }, 5s));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(thread->runs.load(), 0);
    thread->Start();
    EXPECT_TRUE(becomes([&] { return thread->runs.load() == 1; }, 5s));
    std::weak_ptr<CountingThread> watch = thread;
    thread->Stop();
    thread.reset();
    EXPECT_TRUE(becomes([&] { return watch.expired(); }, 5s));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("]线程[Suspended:True]被 创建"), std::string::npos) << output;
    EXPECT_NE(output.find("+ [TCountingThread:"), std::string::npos) << output;
}

TEST(ZVThread, ASuspendedThreadThatIsNeverStartedEndsWithItsObject) {
    auto loop = std::make_shared<CallQueueLoop>();
    const int before = TZVThread::LiveThreads();
    auto thread = CountingThread::Create(loop, true);
    ASSERT_TRUE(becomes([&] { return thread->ThreadID() != 0; }, 5s));
    thread.reset();
    EXPECT_EQ(TZVThread::LiveThreads(), before);
    // The parked system thread let go of it; new threads still run.
    auto next = CountingThread::Create(loop, false);
    EXPECT_TRUE(becomes([&] { return next->runs.load() == 1; }, 5s));
    next->Stop();
}

class TestThread : public testing::Test {
protected:
    void SetUp() override { ASSERT_PEER(&Network::get().origin); }
    std::shared_ptr<CallQueueLoop> loop = std::make_shared<CallQueueLoop>();
};

TEST_F(TestThread, TestsAgainAfterEachIntervalAndRaisesTheEventOnTheWaitingThread) {
    int events = 0;
    bool elsewhere = false;
    const std::thread::id self = std::this_thread::get_id();
    auto thread = CreateHttpTestThread(
        originServer(), 5, 2000,
        [&](bool &success, std::string &message) {
            ++events;
            elsewhere |= std::this_thread::get_id() != self || !success || !message.empty();
        },
        loop);
    EXPECT_TRUE(loop->waitUntil([&] { return events >= 3; }, Clock::now() + 10s));
    thread->Stop();
    EXPECT_FALSE(elsewhere);
    EXPECT_GE(thread->TestCount(), 3);
    EXPECT_TRUE(thread->Success());
}

TEST_F(TestThread, KeepsWhatTheEventChanged) {
    bool raised = false;
    auto thread = CreateHttpTestThread(
        originServer(), 10000, 2000,
        [&](bool &success, std::string &message) {
            success = false;
            message = "由窗口改写";
            raised = true;
        },
        loop);
    ASSERT_TRUE(loop->waitUntil([&] { return raised; }, Clock::now() + 10s));
    EXPECT_TRUE(becomes([&] { return !thread->Success(); }, 2s));
    EXPECT_EQ(thread->Message(), "由窗口改写");
    thread->Stop();
}

TEST_F(TestThread, KeepsTheFailureMessageUntilASuccess) {
    auto thread = CreateHttpTestThread(originServer("status/404"), 10000, 2000, nullptr, loop);
    ASSERT_TRUE(loop->waitUntil([&] { return thread->TestCount() >= 1; }, Clock::now() + 10s));
    const THttpTestThread::Result result = thread->LastResult();
    thread->Stop();
    EXPECT_EQ(result.TestCount, 1);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message, "目标地址无法到达");
}

TEST_F(TestThread, AStopWakesItsSleepAndItFreesItself) {
    auto thread = CreateHttpTestThread(originServer(), 10000, 2000, nullptr, loop);
    ASSERT_TRUE(loop->waitUntil([&] { return thread->TestCount() >= 1; }, Clock::now() + 10s));
    std::weak_ptr<THttpTestThread> watch = thread;
    const Clock::time_point stopped = Clock::now();
    thread->Stop();
    thread.reset();
    EXPECT_TRUE(becomes([&] { return watch.expired(); }, 3s));
    EXPECT_LT(Clock::now() - stopped, 3s);
}

TEST_F(TestThread, AStopEndsARequestInFlight) {
    // The server never answers and the read timeout is long: the stop, not
    // the timeout, ends the thread.
    testsupport::SilentPort silent;
    ASSERT_TRUE(silent.ok()) << silent.error();
    auto thread =
        CreateHttpTestThread(originServer({}, silent.port()), 10000, 20000, nullptr, loop);
    ASSERT_TRUE(becomes([&] { return !silent.received().empty(); }, 5s));
    std::weak_ptr<THttpTestThread> watch = thread;
    const Clock::time_point stopped = Clock::now();
    thread->Stop();
    thread.reset();
    EXPECT_TRUE(becomes([&] { return watch.expired(); }, 5s));
    EXPECT_LT(Clock::now() - stopped, 3s);
}

TEST_F(TestThread, AfterAStopItsEventIsNeverRaised) {
    // The worker waits for the user-interface thread to run its event; the
    // caller stops it first and goes away. The handed call must then do
    // nothing, even when the loop runs it later.
    bool raised = false;
    auto thread = CreateHttpTestThread(
        originServer(), 10000, 2000, [&](bool &, std::string &) { raised = true; }, loop);
    ASSERT_TRUE(becomes([&] { return thread->TestCount() >= 1; }, 10s));
    std::weak_ptr<THttpTestThread> watch = thread;
    thread->Stop();
    thread.reset();
    EXPECT_TRUE(becomes([&] { return watch.expired(); }, 3s));
    loop->waitUntil([] { return true; }, Clock::now());
    EXPECT_FALSE(raised);
}

TEST_F(TestThread, WithATestLimitItEndsByItselfAfterThatManyTests) {
    // No stop: the run ends after its second test, its event raised for
    // each, and the thread frees itself.
    int events = 0;
    auto thread = THttpTestThread::Create(
        originServer(), 0, 2000, [&](bool &, std::string &) { ++events; }, loop, 2);
    std::weak_ptr<THttpTestThread> watch = thread;
    ASSERT_TRUE(loop->waitUntil([&] { return events >= 2; }, Clock::now() + 10s));
    EXPECT_FALSE(thread->Terminated());
    EXPECT_EQ(thread->TestCount(), 2);
    thread.reset();
    EXPECT_TRUE(becomes([&] { return watch.expired(); }, 5s));
    EXPECT_EQ(events, 2);
}

TEST_F(TestThread, ACallerMayLetGoWhileItRuns) {
    const int before = TZVThread::LiveThreads();
    {
        auto thread = CreateHttpTestThread(originServer(), 10000, 2000, nullptr, loop);
        thread->Stop();
    }
    EXPECT_TRUE(becomes([&] { return TZVThread::LiveThreads() <= before; }, 5s));
}

// What one test thread's whole life writes to stderr, with the debugging
// switch on or off.
std::string lifeOnStderr(const std::shared_ptr<CallQueueLoop> &loop, bool debugging) {
    paramset::platform::setDebugOutputEnabled(debugging);
    testing::internal::CaptureStderr();
    {
        const int before = TZVThread::LiveThreads();
        auto thread = CreateHttpTestThread(originServer(), 10000, 2000, nullptr, loop);
        EXPECT_TRUE(loop->waitUntil([&] { return thread->TestCount() >= 1; }, Clock::now() + 10s));
        thread->Stop();
        thread.reset();
        // The count drops at the end of the destructor, after its line: the
        // last reference going is not enough under load.
        EXPECT_TRUE(becomes([&] { return TZVThread::LiveThreads() <= before; }, 3s));
    }
    paramset::platform::setDebugOutputEnabled(false);
    return testing::internal::GetCapturedStderr();
}

TEST_F(TestThread, WritesItsCreationAndDestructionToTheDebuggerOutputOnlyWhenAsked) {
    const std::string output = lifeOnStderr(loop, true);
    std::smatch created;
    ASSERT_TRUE(std::regex_search(
        output, created,
        std::regex(R"(\+ \[THttpTestThread:(\d+)\]线程\[Suspended:False\]被 创建)")))
        << output;
    EXPECT_NE(output.find("- [THttpTestThread:" + created[1].str() + "]线程被 销毁"),
              std::string::npos)
        << output;
    EXPECT_NE(created[1].str(), "0");
    // Without the switch a command's stderr carries none of it.
    EXPECT_EQ(lifeOnStderr(loop, false), "");
}

} // namespace
