// uiloop.h: the user-interface thread as the worker threads see it.
//
// A worker hands calls to the user-interface thread and wakes it when a
// result is ready; the user-interface thread waits for a result while it
// keeps doing its own work. The core knows no window system: without one the
// default loop below runs the handed calls on whichever thread waits. A
// window layer installs a loop over its own event loop, so that a waiting
// window keeps painting.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace paramset::connectivity {

using Clock = std::chrono::steady_clock;

// How long a waitUntil first keeps looking, without sleeping, before it
// blocks: a test of a near server ends within this time, and waking a
// sleeping thread costs several microseconds more. The look yields the core,
// so a worker that needs it gets it.
constexpr std::chrono::microseconds kWaitSpinTime{150};

class UiLoop {
public:
    virtual ~UiLoop() = default;

    // Any thread: have call run on the user-interface thread soon.
    virtual void post(std::function<void()> call) = 0;
    // Any thread: a waitUntil in progress checks its condition again.
    virtual void wake() = 0;
    // User-interface thread: keeps running handed calls (and, in a window
    // layer, window events) until ready() holds or the deadline passes.
    // ready() is checked on entry and after every wake() or call. True when
    // it held.
    virtual bool waitUntil(const std::function<bool()> &ready, Clock::time_point deadline) = 0;
};

// The loop without a window system: a queue of calls and a condition variable.
class CallQueueLoop final : public UiLoop {
public:
    void post(std::function<void()> call) override;
    void wake() override;
    bool waitUntil(const std::function<bool()> &ready, Clock::time_point deadline) override;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
    // Written under the mutex; read without it while the waiter spins.
    std::atomic<unsigned long> wakes_{0};
    std::atomic<bool> callsWaiting_{false};
};

// The loop that new worker threads use; each keeps its own reference.
std::shared_ptr<UiLoop> currentUiLoop();
// A window layer installs its loop at start-up; nullptr restores the default.
void installUiLoop(std::shared_ptr<UiLoop> loop);

} // namespace paramset::connectivity
