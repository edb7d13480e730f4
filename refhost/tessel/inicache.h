// inicache.h: the installation's settings files as the host last read them.
// The host reads SysConfig.ini, the user's settings, Skins.ini and the
// function catalogue at every call, so that a change on disk counts at once;
// parsing them again each time made the parameter centre's opening wait on
// hundreds of reads. A file is parsed again when its size, modification
// time or inode changed.
#pragma once

#include "platform/inifile.h"

#include <memory>
#include <string>

namespace tessel {

// The parsed file (an empty one when it is missing). Throws what IniFile
// throws.
std::shared_ptr<const paramset::platform::IniFile> cachedIniFile(const std::string &path);

} // namespace tessel
