// screenarea.h: the part of the screen the system task bar takes.
#pragma once

class QScreen;

namespace paramset::platform {

// The task bar's height: what the desktop reserves at the top or bottom of
// the screen (0 when it reserves nothing).
int taskBarHeight(const QScreen *screen);

} // namespace paramset::platform
