// layout.h: where the programs find their parts, in a build folder and in an
// installed tree (cmake/InstallLayout.cmake):
//
//   build folder              installed under a prefix
//   bin/paramhost             bin/paramhost
//   bin/libparamset.so        lib/<arch>/paramset/libparamset.so, and beside it
//                             the tool library and the demo page library
//   demo-installation/        share/paramset/demo-installation/, a read-only
//                             template; each user works on a copy of it in
//                             $XDG_DATA_HOME/paramset/demo-installation/
#pragma once

#include <string>

namespace cli {

// The folder of the running executable, with a trailing "/".
std::string executableFolder();

// The folder of the settings module (and the libraries beside it), with a
// trailing "/": the one set by setModuleFolder (--module-dir), else
// $PARAMSET_MODULE_DIR, else the installed module folder when the program is
// installed, else the program's own folder (a build folder).
std::string moduleFolder();
void setModuleFolder(const std::string &folder);

// The installation used without --home: the build folder's demo
// installation, or in an installed tree the user's copy of the template.
std::string demoInstallation();

// Makes the user's copy of the installed template when there is none yet
// (the first run without --home). False with `error` set when it cannot.
bool prepareDemoInstallation(std::string &error);

} // namespace cli
