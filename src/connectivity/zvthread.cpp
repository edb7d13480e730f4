#include "connectivity/zvthread.h"

#include "connectivity/workerpool.h"
#include "platform/debuglog.h"
#include "platform/dynlib.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <utility>

namespace paramset::connectivity {

// What the system thread and the object share. The system thread keeps it
// alive by its own reference, so the object may go before the thread ends.
struct TZVThread::Control {
    std::mutex mutex;
    std::condition_variable changed;
    std::string className;         // set before the system thread exists
    bool createdSuspended = false; // likewise
    long threadId = 0;             // known once the system thread runs
    bool started = false;          // released to run
    bool abandoned = false;        // the object is gone before the run began
    bool terminated = false;
    std::shared_ptr<TZVThread> self; // handed to the run when it starts
};

namespace {

enum class CallState { Pending, Running, Done, Dropped };

// Trivially destructible: threads may still end while the process exits.
std::atomic<int> liveThreads{0};

// Any object of the module tells which file holds it.
const char moduleAnchor = 0;

// Worker threads outlive the callers that gave up on them; the module's code
// must stay mapped until they end, even if the host unloads the module.
void keepModuleLoaded() {
    static const bool kept = platform::DynamicLibrary::keepLoaded(&moduleAnchor);
    (void)kept;
}

} // namespace

TZVThread::TZVThread(std::string className, std::shared_ptr<UiLoop> loop)
    : className_(std::move(className)), loop_(loop ? std::move(loop) : currentUiLoop()),
      control_(std::make_shared<Control>()) {
    ++liveThreads;
}

TZVThread::~TZVThread() {
    long id = 0;
    {
        std::lock_guard lock(control_->mutex);
        control_->abandoned = true;
        id = control_->threadId;
    }
    control_->changed.notify_all();
    char line[160];
    std::snprintf(line, sizeof line, "- [%s:%ld]线程被 销毁", className_.c_str(), id);
    platform::debugOutput(line);
    --liveThreads;
}

int TZVThread::LiveThreads() { return liveThreads.load(); }

void TZVThread::Launch(const std::shared_ptr<TZVThread> &thread, bool createSuspended) {
    keepModuleLoaded();
    std::shared_ptr<Control> control = thread->control_;
    {
        std::lock_guard lock(control->mutex);
        control->className = thread->className_;
        control->createdSuspended = createSuspended;
        // A thread that runs at once is released before it exists, so that
        // nothing on the caller's side waits for it to be scheduled.
        if (!createSuspended) {
            control->started = true;
            control->self = thread;
        }
    }
    try {
        runOnWorkerThread([control] { Run(control); });
    } catch (...) {
        std::lock_guard lock(control->mutex);
        control->started = false;
        control->self.reset();
        throw;
    }
}

void TZVThread::Run(std::shared_ptr<Control> control) {
    // The identifier exists only inside the new thread, so the thread itself
    // writes the creation line.
    const long id = platform::currentThreadId();
    {
        std::lock_guard lock(control->mutex);
        control->threadId = id;
    }
    char line[200];
    std::snprintf(line, sizeof line, "+ [%s:%ld]线程[Suspended:%s]被 创建",
                  control->className.c_str(), id, control->createdSuspended ? "True" : "False");
    platform::debugOutput(line);

    std::shared_ptr<TZVThread> self;
    {
        std::unique_lock lock(control->mutex);
        control->changed.wait(lock, [&] { return control->started || control->abandoned; });
        if (!control->started)
            return;
        self = std::move(control->self);
    }
    try {
        self->Execute();
    } catch (const std::exception &e) {
        platform::debugOutput("[" + self->className_ + ".Execute] " + e.what());
    } catch (...) {
        platform::debugOutput("[" + self->className_ + ".Execute] unknown error");
    }
    // The last reference may be this one: the thread frees itself here.
    self.reset();
}

long TZVThread::ThreadID() const {
    std::lock_guard lock(control_->mutex);
    return control_->threadId;
}

void TZVThread::Start() {
    {
        std::lock_guard lock(control_->mutex);
        if (control_->started)
            return;
        control_->started = true;
        control_->self = shared_from_this();
    }
    control_->changed.notify_all();
}

void TZVThread::Stop() {
    {
        std::lock_guard lock(control_->mutex);
        control_->terminated = true;
    }
    control_->changed.notify_all();
}

bool TZVThread::Terminated() const {
    std::lock_guard lock(control_->mutex);
    return control_->terminated;
}

bool TZVThread::SleepUnlessStopped(std::chrono::milliseconds duration) {
    std::unique_lock lock(control_->mutex);
    return !control_->changed.wait_for(lock, duration, [&] { return control_->terminated; });
}

bool TZVThread::Synchronize(const std::function<void()> &call) {
    auto state = std::make_shared<CallState>(CallState::Pending);
    std::shared_ptr<Control> control = control_;
    // The handed call refers to `call` on this thread's stack; it touches it
    // only while this thread waits below, never once it has been dropped.
    loop_->post([control, state, &call] {
        bool run = false;
        {
            std::lock_guard lock(control->mutex);
            run = *state == CallState::Pending && !control->terminated;
            *state = run ? CallState::Running : CallState::Dropped;
        }
        if (!run) {
            control->changed.notify_all();
            return;
        }
        try {
            call();
        } catch (...) {
            // An event handler's error is the handler's; the thread goes on.
        }
        {
            std::lock_guard lock(control->mutex);
            *state = CallState::Done;
        }
        control->changed.notify_all();
    });
    std::unique_lock lock(control->mutex);
    control->changed.wait(lock, [&] {
        return *state == CallState::Done || *state == CallState::Dropped ||
               (*state == CallState::Pending && control->terminated);
    });
    if (*state == CallState::Pending)
        *state = CallState::Dropped;
    return *state == CallState::Done;
}

} // namespace paramset::connectivity
