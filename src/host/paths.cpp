#include "host/paths.h"

#include "host/hostlib.h"
#include "platform/dynlib.h"

namespace paramset::host {

namespace {

// Any object of this module tells where the module's file is.
const char moduleAnchor = 0;

} // namespace

std::string InstallationFolder() { return GetAppPath(); }

std::string SubAppFolder(const std::string &code) { return GetSubAppPath(code); }

std::string UserFolder() {
    const SubAppInfo *mainFrame = GetMainFrameInfo();
    return GetSubAppUserPath(mainFrame ? std::string(mainFrame->Code) : std::string());
}

std::string ModuleFolder() { return platform::DynamicLibrary::folderContaining(&moduleAnchor); }

std::string SystemDrive() { return GetSystemDrive(); }

std::string ProxyIniFile() { return SystemDrive() + "VelMora/common/proxy.ini"; }

std::string UserConfigFile() { return SubAppFolder("") + "AppComs/Main/UserConfig.ini"; }

std::string InstallationSettingsFile() {
    return InstallationFolder() + "AppComs/Main/ZVCommon.ini";
}

std::string MainCommunicationFile() { return InstallationFolder() + "MainCommunication.ncc"; }

std::string UpgradeScriptFile() { return InstallationFolder() + "AppComs/DB/MainDBUpScript.ini"; }

std::string UserCommunicationFile(const std::string &relativeFolder, const std::string &fileName) {
    return UserFolder() + relativeFolder + fileName;
}

std::string NetTestUrl() {
    // The fallback host is itself an installation setting, so an installation
    // without outside access can name one of its own.
    const std::string fallback =
        GetSysConfigParam("SysCofig", "DefaultNetTestUrl", "www.example.com");
    return ReadIniValueStr(InstallationSettingsFile(), "SysCofig", "NetTestUrl", fallback);
}

int32_t NetTestPort() {
    return ReadIniValueInt(InstallationSettingsFile(), "SysCofig", "NetTestPort", 80);
}

} // namespace paramset::host
