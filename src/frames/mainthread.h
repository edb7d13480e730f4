// mainthread.h: frames are built, freed and run modally on the main thread.
// Asked for on another thread, the work is handed to the host's main window
// and the caller waits; without a main window the request is refused.
#pragma once

#include "mainframelink.h"

#include "platform/windowmessages.h"

#include <exception>
#include <functional>
#include <string>

namespace paramset::frames {

// Runs `work` on the main thread and returns its result; an error raised by
// the work reaches the caller on its own thread.
intptr_t onMainThread(const std::function<intptr_t()> &work);

// Creates a frame of class T and runs its creation handler.
template <typename T, typename... Args> T *createFrame(Args &&...args) {
    T *frame = nullptr;
    onMainThread([&]() -> intptr_t {
        auto *created = new T(std::forward<Args>(args)...);
        try {
            created->FormCreate();
        } catch (...) {
            delete created;
            throw;
        }
        frame = created;
        return 0;
    });
    return frame;
}

void destroyFrame(QObject *frame);

// Why no window can be made in this process now (the host has no Qt
// application yet, or one without widgets), or empty text when one can.
// Asked before any window work: Qt ends the process on a widget made without
// an application.
std::string windowsUnavailable();

} // namespace paramset::frames
