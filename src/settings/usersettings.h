// usersettings.h: writing the user's settings through the host, saying which
// write failed instead of dropping the host's answer.
#pragma once

#include "result.h"

#include <string>

namespace paramset::settings {

SaveResult writeUserSetting(const std::string &section, const std::string &name,
                            const std::string &value);

} // namespace paramset::settings
