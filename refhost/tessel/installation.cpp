// Opening and closing an installation folder: its layout from Tessel.ini,
// then its records and database connections.
#include "installation.h"

#include "outtext.h"

#include "tessel_control.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <cstdlib>
#include <stdexcept>

namespace tessel {

namespace {

namespace platform = paramset::platform;

// Owns the one open installation and is empty while none is open. TesselOpenInstallation and
// TesselCloseInstallation replace its content; the others only borrow the pointer.
std::unique_ptr<Installation> &current() {
    static std::unique_ptr<Installation> installation;
    return installation;
}

// An empty folder stays empty, since adding a slash would turn it into the root.
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// A folder setting of Tessel.ini: relative to the installation or absolute.
std::string folderSetting(const platform::IniFile &ini, const std::string &home,
                          const std::string &key, const std::string &defaultFolder) {
    std::string value =
        platform::nativePath(platform::trimmed(ini.readString("Installation", key, defaultFolder)));
    if (value.empty())
        value = defaultFolder;
    return withSlash(value.front() == '/' ? value : home + value);
}

std::unique_ptr<Installation> readInstallation(const std::string &home) {
    if (!platform::folderExists(home)) {
        const std::string path = home.size() > 1 ? home.substr(0, home.size() - 1) : home;
        throw std::runtime_error(platform::pathExists(path)
                                     ? "the installation folder " + path + " is not a folder"
                                     : "the installation folder " + home + " does not exist");
    }
    const std::string iniPath = home + "Tessel.ini";
    platform::IniFile ini(iniPath);
    if (!ini.existed())
        throw std::runtime_error(iniPath + " is missing");
    try {
        auto installation = std::make_unique<Installation>();
        installation->home = home;
        installation->systemDrive = folderSetting(ini, home, "SystemDrive", "sysdrive/");
        installation->userFolder = folderSetting(ini, home, "UserFolder", "users/default/");
        installation->commonUserFolder = folderSetting(ini, home, "CommonUserFolder", "users/");
        installation->sysConfig = home + "SysConfig.ini";
        installation->userConfig = installation->userFolder + "UserSetting.ini";
        installation->commonUserConfig = installation->commonUserFolder + "CommonSetting.ini";
        // The module writes below the system drive; it must never be the
        // machine's own root.
        if (installation->systemDrive == "/")
            throw std::runtime_error("SystemDrive must not be the root folder");
        loadRecords(ini, *installation);
        openConnections(ini, *installation);
        return installation;
    } catch (const platform::CodecError &) {
        throw std::runtime_error(iniPath + " is not a code page 936 text");
    } catch (const std::runtime_error &e) {
        throw std::runtime_error(iniPath + ": " + e.what());
    }
}

// An absolute folder with a trailing "/", so that paths can be formed by
// appending to it.
std::string homeFolder(const char *home) {
    std::string h = platform::nativePath(home ? home : "");
    if (h.empty())
        throw std::runtime_error("no installation folder given");
    if (h.front() != '/') {
        // realpath allocates its result with malloc, hence the free. With "/srv" as working
        // directory, "t" becomes "/srv/t/".
        if (char *cwd = ::realpath(".", nullptr)) {
            h = std::string(cwd) + "/" + h;
            std::free(cwd);
        }
    }
    return withSlash(h);
}

} // namespace

Record::Record() {
    for (char *text :
         {info.DisplayName, info.Code, info.CommFileName, info.ChannelFileName, info.Folder})
        text[0] = '\0';
    info.Flag = 0;
    info.Value = 0;
    info.Enabled = 1;
    info.DBInfo = &dbInfo_;
    info.CommInfo = &commInfo_;
}

// Runs before the two member objects are destroyed, so their entries can still be reached.
Record::~Record() {
    releaseEntries(commInfo_);
    releaseEntries(dbInfo_);
}

// The pointer is borrowed and ends with the next close or open.
Installation *currentInstallation() { return current().get(); }

const std::string &sysConfigFile(const Installation &installation) {
    return installation.sysConfig;
}

const std::string &userConfigFile(const Installation &installation) {
    return installation.userConfig;
}

const std::string &commonUserConfigFile(const Installation &installation) {
    return installation.commonUserConfig;
}

} // namespace tessel

// The former installation is closed before the new one is read, so a failed open leaves none open.
// On success message receives an empty text, on failure the reason.
int32_t TESSEL_CALL TesselOpenInstallation(const char *home, char *message, int32_t size) {
    TesselCloseInstallation();
    try {
        tessel::current() = tessel::readInstallation(tessel::homeFolder(home));
        tessel::putText("", message, size);
        return 0;
    } catch (const std::exception &e) {
        tessel::putText(std::string("cannot open the installation: ") + e.what(), message, size);
        return -1;
    }
}

// With nothing open this does nothing, so TesselOpenInstallation can call it unconditionally.
void TESSEL_CALL TesselCloseInstallation(void) {
    // Taken out first: the destroy procedures of stored objects must find no
    // half-closed installation if they call back into the host.
    std::unique_ptr<tessel::Installation> closing = std::move(tessel::current());
    closing.reset();
}
