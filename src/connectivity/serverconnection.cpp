#include "connectivity/serverconnection.h"

#include "connectivity/httptestthread.h"

namespace paramset::connectivity {

namespace {

// The pause of the thread after its first test. The caller wants one
// result only, so the thread ends after it instead of sleeping until the
// stop, and its system thread is free again for the next test at once.
constexpr int kThreadInterval = 10000;
constexpr int kTestsWanted = 1;

} // namespace

ConnectionTest RunConnectionTest(const TServerInfo &info, int timeoutMs) {
    ConnectionTest test;
    const Clock::time_point start = Clock::now();
    try {
        std::shared_ptr<UiLoop> loop = currentUiLoop();
        std::shared_ptr<THttpTestThread> thread =
            THttpTestThread::Create(info, kThreadInterval, timeoutMs, nullptr, loop, kTestsWanted);
        THttpTestThread::Result result;
        const bool arrived = loop->waitUntil(
            [&] {
                result = thread->LastResult();
                return result.TestCount >= 1;
            },
            start + std::chrono::milliseconds(timeoutMs));
        const Clock::time_point woke = Clock::now();
        thread->Stop();
        if (arrived) {
            test.Success = result.Success;
            test.TestMessage = result.Message;
            test.Cause = result.Cause;
            test.WakeDelay = std::chrono::duration_cast<std::chrono::microseconds>(woke - result.At);
        } else {
            test.TimedOut = true;
            test.Cause = "no result within " + std::to_string(timeoutMs) + " ms";
        }
    } catch (...) {
        test.Success = false;
    }
    test.Elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    return test;
}

bool TestServerConnection(const TServerInfo &info, std::string &message, int timeoutMs) {
    const ConnectionTest test = RunConnectionTest(info, timeoutMs);
    if (test.TimedOut)
        message = "网络连接异常";
    return test.Success;
}

} // namespace paramset::connectivity
