#include "connectivity/httptestthread.h"

#include "connectivity/httptest.h"

#include <utility>

namespace paramset::connectivity {

THttpTestThread::THttpTestThread(TServerInfo serverInfo, int interval, int timeout,
                                 TestResultEvent onTestResult, std::shared_ptr<UiLoop> loop,
                                 int testLimit)
    : TZVThread("THttpTestThread", std::move(loop)), serverInfo_(std::move(serverInfo)),
      interval_(interval), timeout_(timeout), onTestResult_(std::move(onTestResult)),
      testLimit_(testLimit) {}

THttpTestThread::Result THttpTestThread::LastResult() const {
    std::lock_guard lock(mutex_);
    return result_;
}

void THttpTestThread::Execute() {
    for (int tests = 1; !Terminated(); ++tests) {
        std::string message = Message();
        std::string cause;
        TestFailure failure = TestFailure::None;
        // A stop ends a request at once: nobody waits for its answer any
        // more, and the result of a cut request is none to keep.
        bool success = TestHttpServer(
            serverInfo_, message, timeout_, [this] { return Terminated(); }, &cause, 0, &failure);
        if (Terminated())
            break;
        if (success) {
            message.clear();
            cause.clear();
        }
        {
            std::lock_guard lock(mutex_);
            result_.Success = success;
            result_.Message = message;
            result_.Cause = cause;
            result_.Failure = success ? TestFailure::None : failure;
            result_.At = Clock::now();
            ++result_.TestCount;
        }
        Loop().wake();

        if (onTestResult_ && !Terminated()) {
            if (Synchronize([&] { onTestResult_(success, message); })) {
                std::lock_guard lock(mutex_);
                result_.Success = success;
                result_.Message = message;
            }
        }
        if (testLimit_ > 0 && tests >= testLimit_)
            break;
        SleepUnlessStopped(std::chrono::milliseconds(interval_ > 0 ? interval_ : 0));
    }
}

std::shared_ptr<THttpTestThread>
THttpTestThread::Create(const TServerInfo &serverInfo, int interval, int timeout,
                        TestResultEvent onTestResult, std::shared_ptr<UiLoop> loop, int testLimit) {
    auto thread = std::make_shared<THttpTestThread>(
        serverInfo, interval, timeout, std::move(onTestResult), std::move(loop), testLimit);
    Launch(thread, false);
    return thread;
}

std::shared_ptr<THttpTestThread> CreateHttpTestThread(const TServerInfo &serverInfo, int interval,
                                                      int timeout, TestResultEvent onTestResult,
                                                      std::shared_ptr<UiLoop> loop) {
    return THttpTestThread::Create(serverInfo, interval, timeout, std::move(onTestResult),
                                   std::move(loop));
}

} // namespace paramset::connectivity
