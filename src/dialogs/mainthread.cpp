/*
 * Runs work on the main thread for a caller on another one and hands back its result, or rethrows
 * its exception in the caller's thread.
 */
#include "mainthread.h"

#include <QObject>

namespace paramset::dialogs {

namespace {

struct Handoff {
    const std::function<intptr_t()> *work;
    std::exception_ptr error;
};

intptr_t runHandoff(void *argument) {
    auto *handoff = static_cast<Handoff *>(argument);
    try {
        return (*handoff->work)();
    } catch (...) {
        // Carried across in the Handoff and rethrown there, so the -1 is not taken for a result.
        handoff->error = std::current_exception();
        return -1;
    }
}

} // namespace

intptr_t onMainThread(const std::function<intptr_t()> &work) {
    if (platform::isMainThread())
        return work();
    if (!mainFrameWindow())
        throw EMainThreadRequired();
    // The handoff lives on this stack, so RunOnMainThread must not return before the work has run.
    Handoff handoff{&work, nullptr};
    intptr_t result = RunOnMainThread(runHandoff, &handoff);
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

} // namespace paramset::dialogs
