// menugallery.h: paramhost show menus: the centre's menu controls at work in
// the host main window, for looking at them and for the screenshot.
#pragma once

#include "commands.h"

#include <string>

namespace paramhost {

int showMenuGallery(CommandContext &context, const std::string &screenshot, int closeAfter);

// What a show command ends with: the parameter string a window handed back
// (the centre's; `params` null for the others) and the screenshot written,
// as text lines or, with --json, one document.
void printShown(CommandContext &context, const std::string *params, const std::string &screenshot);

} // namespace paramhost
