/*
 * Runs work directly when already on the main thread, and otherwise passes a Handoff through
 * RunOnMainThread. The Handoff carries the callable over and brings back whether it ran and what
 * it threw.
 */
#include "mainthread.h"

#include <QApplication>
#include <QObject>

namespace paramset::frames {

namespace {

struct Handoff {
    const std::function<intptr_t()> *work;
    bool ran = false;
    std::exception_ptr error;
};

intptr_t runHandoff(void *argument) {
    auto *handoff = static_cast<Handoff *>(argument);
    handoff->ran = true;
    // The exception is stored so that it does not unwind through the message dispatch that called
    // this function; onMainThread rethrows it on the waiting thread.
    try {
        return (*handoff->work)();
    } catch (...) {
        handoff->error = std::current_exception();
        return -1;
    }
}

} // namespace

intptr_t onMainThread(const std::function<intptr_t()> &work) {
    if (platform::isMainThread())
        return work();
    // It can live on this stack because the send returns only after runHandoff is done.
    Handoff handoff{&work, false, nullptr};
    intptr_t result = RunOnMainThread(runHandoff, &handoff);
    // Nobody ran the work: there is no host main window to hand it to.
    if (!handoff.ran)
        throw EMainThreadRequired();
    if (handoff.error)
        std::rethrow_exception(handoff.error);
    return result;
}

void destroyFrame(QObject *frame) {
    if (!frame)
        return;
    onMainThread([frame]() -> intptr_t {
        delete frame;
        return 0;
    });
}

std::string windowsUnavailable() {
    // The cast gives null both for no application and for a QCoreApplication without widgets.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return "宿主进程还没有 QApplication，窗口无法创建";
    return {};
}

} // namespace paramset::frames
