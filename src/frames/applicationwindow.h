// applicationwindow.h: the host application window that owns the module's
// windows, as the last window export was given it.
#pragma once

#include <cstdint>

class QWidget;

namespace paramset::frames {

void setApplicationWindow(uintptr_t handle);
// nullptr when the handle names no window of this process.
QWidget *applicationWindow();

} // namespace paramset::frames
