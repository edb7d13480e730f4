// inicache.h: the installation's settings files as the host last read them.
// The host reads SysConfig.ini, the user's settings, Skins.ini and the
// function catalogue at every call, so that a change on disk counts at once;
// parsing them again each time made the parameter centre's opening wait on
// hundreds of reads. A file is parsed again when its folder reports a change
// of it (inotify, on local file systems), or, where nothing can report, when
// its size, modification time or inode changed; a file whose folder reported
// nothing is not even looked up, since the centre's opening asked for the
// same file hundreds of times.
#pragma once

#include "platform/inifile.h"

#include <memory>
#include <string>

namespace tessel {

// The parsed file (an empty one when it is missing). Throws what IniFile
// throws. A host call that reads several files looks for reported changes
// at its first read only: `lookForChanges` false takes the reports as that
// read left them.
std::shared_ptr<const paramset::platform::IniFile> cachedIniFile(const std::string &path,
                                                                 bool lookForChanges = true);

} // namespace tessel
