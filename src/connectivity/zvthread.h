// zvthread.h: the base of the module's worker threads.
//
// A thread owns itself while it runs and frees itself when its run ends,
// unless a caller still holds it. Callers hold it through shared_ptr, so a
// caller that lets go early never leaves the thread a dangling pointer, and
// the thread never reaches back into a caller: what it reports goes to its
// own fields or through the user-interface loop, checked against Stop.
#pragma once

#include "connectivity/uiloop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace paramset::connectivity {

class TZVThread : public std::enable_shared_from_this<TZVThread> {
public:
    virtual ~TZVThread();
    TZVThread(const TZVThread &) = delete;
    TZVThread &operator=(const TZVThread &) = delete;

    // Asks the thread to end after its current step. It wakes the thread
    // from a sleep and from a wait for the user-interface thread, and a call
    // handed to that thread but not yet run is then dropped.
    void Stop();
    bool Terminated() const;
    // Runs a thread that was created suspended; no effect otherwise.
    void Start();

    // 0 until the system thread has started.
    long ThreadID() const;
    const std::string &ClassName() const { return className_; }

    // Thread objects alive in the process: running, or held by a caller.
    static int LiveThreads();

protected:
    TZVThread(std::string className, std::shared_ptr<UiLoop> loop);

    // Creates the system thread for a fully built object; it writes the
    // creation line and runs at once unless createSuspended.
    static void Launch(const std::shared_ptr<TZVThread> &thread, bool createSuspended);

    virtual void Execute() = 0;

    // False when a stop ended the sleep early or came before it.
    bool SleepUnlessStopped(std::chrono::milliseconds duration);
    // Runs call on the user-interface thread and waits for it. False when a
    // stop came first; the call then never runs.
    bool Synchronize(const std::function<void()> &call);
    UiLoop &Loop() const { return *loop_; }

private:
    struct Control;
    static void Run(std::shared_ptr<Control> control);

    std::string className_;
    std::shared_ptr<UiLoop> loop_;
    std::shared_ptr<Control> control_;
};

} // namespace paramset::connectivity
