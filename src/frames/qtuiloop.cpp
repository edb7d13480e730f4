#include "qtuiloop.h"

#include "connectivity/uiloop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <thread>

namespace paramset::frames {

namespace {

using connectivity::Clock;

class QtUiLoop final : public connectivity::UiLoop {
public:
    // Queued to the application object, whose thread is the user-interface
    // thread; a wait in progress wakes on the event.
    void post(std::function<void()> call) override {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    }

    void wake() override {
        post([] {});
    }

    bool waitUntil(const std::function<bool()> &ready, Clock::time_point deadline) override {
        if (ready())
            return true;
        if (!QCoreApplication::instance()) {
            connectivity::CallQueueLoop fallback;
            return fallback.waitUntil(ready, deadline);
        }
        // Looks again for a short while before blocking; the window keeps
        // painting either way.
        const Clock::time_point spinUntil =
            std::min(deadline, Clock::now() + connectivity::kWaitSpinTime);
        while (Clock::now() < spinUntil) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (ready())
                return true;
            std::this_thread::yield();
        }
        // The deadline is an event too, so the blocking wait below ends then.
        QTimer timer;
        timer.setSingleShot(true);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        timer.start(static_cast<int>(std::max<long long>(0, left.count()) + 1));
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (ready())
                return true;
            if (Clock::now() >= deadline)
                return false;
        }
    }
};

} // namespace

void installQtUiLoop() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    connectivity::installUiLoop(std::make_shared<QtUiLoop>());
}

} // namespace paramset::frames
