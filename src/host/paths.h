// paths.h: where the module's files live.
//
// Every path is a base folder that the host reports (ending with its
// separator) with a fixed tail appended as it is: no separator is inserted
// or removed.
#pragma once

#include <cstdint>
#include <string>

namespace paramset::host {

std::string InstallationFolder();
// An empty code gives the folder of no particular sub-application.
std::string SubAppFolder(const std::string &code);
// The user folder of the main frame's code.
std::string UserFolder();
// The folder of this module's own file.
std::string ModuleFolder();
// The folder that stands for the system drive.
std::string SystemDrive();

std::string ProxyIniFile();
std::string UserConfigFile();
std::string InstallationSettingsFile();
std::string MainCommunicationFile();
std::string UpgradeScriptFile();
// The user copy of a sub-application's communication file: the user folder,
// the sub-application's folder relative to the installation, the file name.
// Business-server saves write it; loading prefers it to the installation's.
std::string UserCommunicationFile(const std::string &relativeFolder, const std::string &fileName);

// Target of the proxy test, from the installation settings file.
std::string NetTestUrl();
int32_t NetTestPort();

} // namespace paramset::host
