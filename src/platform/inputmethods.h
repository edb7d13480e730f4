// inputmethods.h: the input methods the desktop offers, by name.
#pragma once

#include <string>
#include <vector>

namespace paramset::platform {

// The names in the desktop's order; a fixed list of the usual methods of a
// Chinese desktop where the desktop cannot be asked.
std::vector<std::string> installedInputMethods();

} // namespace paramset::platform
