/*
 * Keeps one process-wide window handle; each applicationWindow call looks its widget up anew.
 */
#include "applicationwindow.h"

#include "platform/windowmessages.h"

namespace paramset::frames {

namespace {
uintptr_t current = 0;
}

void setApplicationWindow(uintptr_t handle) { current = handle; }

QWidget *applicationWindow() { return platform::findWindow(current); }

} // namespace paramset::frames
