// httptestthread.h: a worker thread that tests one server again and again.
#pragma once

#include "connectivity/httptest.h"
#include "connectivity/serverinfo.h"
#include "connectivity/zvthread.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace paramset::connectivity {

// Raised on the user-interface thread after each test, while the worker
// waits; it may change the result the thread keeps.
using TestResultEvent = std::function<void(bool &success, std::string &message)>;

class THttpTestThread final : public TZVThread {
public:
    struct Result {
        bool Success = false;
        std::string Message; // empty after a success
        std::string Cause;   // what lies beneath a failure, for administrators
        TestFailure Failure = TestFailure::None;
        int TestCount = 0;
        Clock::time_point At{}; // when the worker stored it
    };

    // testLimit: the run ends by itself after that many tests, as if
    // stopped; 0 for no limit.
    THttpTestThread(TServerInfo serverInfo, int interval, int timeout, TestResultEvent onTestResult,
                    std::shared_ptr<UiLoop> loop, int testLimit = 0);
    // Builds a thread and starts its run.
    static std::shared_ptr<THttpTestThread> Create(const TServerInfo &serverInfo, int interval,
                                                   int timeout, TestResultEvent onTestResult,
                                                   std::shared_ptr<UiLoop> loop, int testLimit = 0);

    const TServerInfo &ServerInfo() const { return serverInfo_; }
    int Interval() const { return interval_; }
    int Timeout() const { return timeout_; }

    // Written by the worker; Success and Message always belong to the count.
    Result LastResult() const;
    int TestCount() const { return LastResult().TestCount; }
    bool Success() const { return LastResult().Success; }
    std::string Message() const { return LastResult().Message; }

protected:
    void Execute() override;

private:
    const TServerInfo serverInfo_;
    const int interval_;
    const int timeout_;
    const TestResultEvent onTestResult_;
    const int testLimit_;
    mutable std::mutex mutex_;
    Result result_;
};

// Creates and starts a test thread. loop: where OnTestResult runs and whom a
// result wakes; nullptr for the current user-interface loop.
std::shared_ptr<THttpTestThread> CreateHttpTestThread(const TServerInfo &serverInfo, int interval,
                                                      int timeout, TestResultEvent onTestResult,
                                                      std::shared_ptr<UiLoop> loop = nullptr);

} // namespace paramset::connectivity
