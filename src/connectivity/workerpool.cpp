#include "connectivity/workerpool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace paramset::connectivity {

namespace {

// How long a finished thread waits for the next run before it ends.
constexpr std::chrono::seconds kIdleTime{30};

struct Pool {
    std::mutex mutex;
    std::condition_variable jobArrived;
    std::deque<std::function<void()>> jobs;
    int idle = 0; // threads waiting for a job
};

// Never destroyed: waiting threads still use it while the process exits.
Pool &pool() {
    static Pool *shared = new Pool;
    return *shared;
}

void serve(Pool &p) {
    std::unique_lock lock(p.mutex);
    for (;;) {
        ++p.idle;
        const bool got = p.jobArrived.wait_for(lock, kIdleTime, [&] { return !p.jobs.empty(); });
        --p.idle;
        if (!got)
            return;
        std::function<void()> job = std::move(p.jobs.front());
        p.jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr; // what the job holds goes before the thread waits again
        lock.lock();
    }
}

} // namespace

void runOnWorkerThread(std::function<void()> job) {
    Pool &p = pool();
    std::unique_lock lock(p.mutex);
    // Each waiting thread takes one job; more jobs than waiting threads
    // need new threads.
    const bool waiting = p.idle > static_cast<int>(p.jobs.size());
    p.jobs.push_back(std::move(job));
    if (waiting) {
        lock.unlock();
        p.jobArrived.notify_one();
        return;
    }
    try {
        std::thread([&p] { serve(p); }).detach();
    } catch (...) {
        p.jobs.pop_back();
        throw;
    }
}

} // namespace paramset::connectivity
