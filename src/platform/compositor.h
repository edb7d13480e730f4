// compositor.h: whether the desktop composes windows, so that the clear
// pixels of a translucent window show what lies under it. Without a
// compositor they reach the screen as black.
#pragma once

namespace paramset::platform {

bool desktopComposesWindows();

} // namespace paramset::platform
