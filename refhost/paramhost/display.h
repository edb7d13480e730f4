// display.h: whether a window can be shown, decided before the toolkit
// starts. Qt ends the program when none of the platforms it tries can be
// opened (a DISPLAY left over from a closed ssh -X session, a
// WAYLAND_DISPLAY without Qt's Wayland plugin), so the host asks first.
#pragma once

#include <string>

namespace paramhost {

// True when windows can be seen: QT_QPA_PLATFORM is not "offscreen", and a
// display in WAYLAND_DISPLAY or DISPLAY answers and Qt has the plugin for it.
// The displays are asked once.
bool displayAvailable();

// Why no window can be seen, in words for the user ("no display", "DISPLAY
// :9 cannot be opened", ...); empty when one can.
std::string displayProblem();

// Sets QT_QPA_PLATFORM for the QApplication about to be built, unless the
// user set it: the display found above, or "offscreen".
void chooseQtPlatform();

} // namespace paramhost
