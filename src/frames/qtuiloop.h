// qtuiloop.h: the connectivity layer's wait loop over Qt's event loop, so
// that a window waiting for a server test keeps painting and handling its
// timers and input.
#pragma once

namespace paramset::frames {

// Installs the loop once for the process; the frames call it when the first
// window is built. Calls handed over after the application is gone are
// dropped.
void installQtUiLoop();

} // namespace paramset::frames
