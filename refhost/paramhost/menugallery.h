// menugallery.h: paramhost show menus: the centre's menu controls at work in
// the host main window, for looking at them and for the screenshot.
#pragma once

#include "commands.h"

#include <string>

namespace paramhost {

int showMenuGallery(CommandContext &context, const std::string &screenshot, int closeAfter);

} // namespace paramhost
