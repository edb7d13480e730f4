#include "connectivity/uiloop.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace paramset::connectivity {

void CallQueueLoop::post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        callsWaiting_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
}

void CallQueueLoop::wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    changed_.notify_all();
}

bool CallQueueLoop::waitUntil(const std::function<bool()> &ready, Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!calls_.empty()) {
            std::function<void()> call = std::move(calls_.front());
            calls_.pop_front();
            callsWaiting_.store(!calls_.empty(), std::memory_order_relaxed);
            // Unlocked because the call may post, wake or wait on this same loop, and the mutex is
            // not recursive.
            lock.unlock();
            call(); // may wait again itself
            lock.lock();
        }
        // A wake that comes while ready() runs unlocked is seen below, so
        // none is lost.
        const unsigned long seen = wakes_.load(std::memory_order_relaxed);
        lock.unlock();
        if (ready())
            return true;
        Clock::time_point now = Clock::now();
        const Clock::time_point spinUntil = std::min(deadline, now + kWaitSpinTime);
        while (now < spinUntil && wakes_.load(std::memory_order_relaxed) == seen &&
               !callsWaiting_.load(std::memory_order_relaxed)) {
            std::this_thread::yield();
            now = Clock::now();
        }
        lock.lock();
        // Comes after the drain and the check, so a deadline already past still gets one round of
        // both.
        if (now >= deadline)
            return false;
        // A timeout also goes round again, for one last check of ready().
        changed_.wait_until(lock, deadline, [&] { return wakes_ != seen || !calls_.empty(); });
    }
}

namespace {

std::mutex &loopMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<UiLoop> &installedLoop() {
    static std::shared_ptr<UiLoop> loop;
    return loop;
}

} // namespace

std::shared_ptr<UiLoop> currentUiLoop() {
    std::lock_guard lock(loopMutex());
    std::shared_ptr<UiLoop> &loop = installedLoop();
    if (!loop)
        loop = std::make_shared<CallQueueLoop>();
    return loop;
}

void installUiLoop(std::shared_ptr<UiLoop> loop) {
    std::lock_guard lock(loopMutex());
    installedLoop() = std::move(loop);
}

} // namespace paramset::connectivity
