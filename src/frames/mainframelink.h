// mainframelink.h: how the frames talk to the host's main window. Every send
// is synchronous: the sender waits for the main window's answer.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <stdexcept>
#include <string>

class QWidget;

namespace paramset::frames {

// The host's main window: the handle the host reports, else the top-level
// window named "Tfrm_MainFrame"; nullptr when there is neither. Main thread
// only.
QWidget *mainFrameWindow();

void SendToMainFrame(uint32_t message);
// The main window's answer, or -1 without a main window. From any thread.
intptr_t CallMainFrame(uint32_t message, intptr_t wParam, intptr_t lParam);
// The text travels with its terminating zero byte.
void CopyDataToMainFrame(uint32_t code, const std::string &text);

// Work run by the main window on its thread; its result is the answer.
using MainThreadCallback = intptr_t (*)(void *);
intptr_t RunOnMainThread(MainThreadCallback callback, void *argument);

// A frame's construction, destruction or modal run asked for on a thread
// other than the main thread when the host has no main window to hand it to.
class EMainThreadRequired : public std::runtime_error {
public:
    EMainThreadRequired();
};

} // namespace paramset::frames
