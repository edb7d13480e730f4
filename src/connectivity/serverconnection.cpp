#include "connectivity/serverconnection.h"

#include "connectivity/httptest.h"
#include "connectivity/httptestthread.h"

#include <cstdio>

namespace paramset::connectivity {

namespace {

// The pause of the thread after its first test. The caller wants one
// result only, so the thread ends after it instead of sleeping until the
// stop, and its system thread is free again for the next test at once.
constexpr int kThreadInterval = 10000;
constexpr int kTestsWanted = 1;

void callerTimedOut(ConnectionTest &test, int timeoutMs) {
    test.TimedOut = true;
    test.Failure = TestFailure::TimedOut;
    test.Cause = "no result within " + std::to_string(timeoutMs) + " ms";
}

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
            test.Failure = result.Failure;
            test.WakeDelay =
                std::chrono::duration_cast<std::chrono::microseconds>(woke - result.At);
        } else {
            callerTimedOut(test, timeoutMs);
        }
    } catch (...) {
        test.Success = false;
    }
    test.Elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    return test;
}

ConnectionTest RunConnectionTestHere(const TServerInfo &info, int timeoutMs) {
    ConnectionTest test;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    try {
        // As on the thread: a first test starts from an empty message.
        std::string message, cause;
        TestFailure failure = TestFailure::None;
        bool success = false;
        if (timeoutMs > 0)
            success = TestHttpServer(info, message, timeoutMs, {}, &cause, timeoutMs, &failure);
        // A result the waiting caller would have seen; one that ends at or
        // after its time, the cut request among them, is none.
        if (timeoutMs > 0 && Clock::now() < deadline) {
            test.Success = success;
            if (!success) {
                test.TestMessage = message;
                test.Cause = cause;
                test.Failure = failure;
            }
        } else {
            callerTimedOut(test, timeoutMs);
        }
    } catch (...) {
        test.Success = false;
    }
    test.Elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    return test;
}

std::string ElapsedText(std::chrono::microseconds elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(elapsed.count()) / 1000.0);
    return text;
}

bool TestServerConnection(const TServerInfo &info, std::string &message, int timeoutMs) {
    const ConnectionTest test = RunConnectionTest(info, timeoutMs);
    if (test.TimedOut)
        message = "网络连接异常";
    return test.Success;
}

} // namespace paramset::connectivity
