/*
 * Creates a throwaway installation folder, opens it in the host and removes it again at the end of
 * the test. The constructor writes Tessel.ini and the folders it names before opening, because the
 * host is pointed at the folder as a whole. Later changes go straight to files under home_;
 * addSubApps() also reopens, so that the host takes up the new entries. The host's open
 * installation is shared by the whole process, so a test works with one TempInstallation at a
 * time.
 */
#include "support/installation.h"

#include <tessel_control.h>

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {

namespace platform = paramset::platform;

std::string makeTemporaryFolder() {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/paramset-test-XXXXXX";
    // mkdtemp replaces the XXXXXX inside pattern itself, so afterwards pattern holds the real
    // folder name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary installation folder " + pattern);
    return pattern + "/";
}

// The host answers 0 for success; otherwise the message it filled in becomes the exception's text.
void open(const std::string &home) {
    char message[1024];
    if (TesselOpenInstallation(home.c_str(), message, sizeof message) != 0)
        throw std::runtime_error(message);
}

// Tessel.ini is code page 936 on disk, as the host reads it.
void writeIni(const std::string &path, const std::string &utf8) {
    platform::writeFileAtomically(path, platform::toCp936(utf8));
}

} // namespace

TempInstallation::TempInstallation() : home_(makeTemporaryFolder()) {
    writeIni(path("Tessel.ini"), "[Installation]\r\n"
                                 "SystemDrive=sysdrive/\r\n"
                                 "UserFolder=users/default/\r\n"
                                 "CommonUserFolder=users/\r\n"
                                 "\r\n"
                                 "[MainFrame]\r\n"
                                 "Code=ZV\r\n"
                                 "DisplayName=税务客户端\r\n"
                                 "CommFile=MainCommunication.ncc\r\n"
                                 "\r\n"
                                 "[SubApps]\r\n"
                                 "Order=\r\n"
                                 "\r\n"
                                 "[Databases]\r\n"
                                 "MainAppCon=data/Main.db\r\n");
    platform::createFolderChain(path("sysdrive/"));
    platform::createFolderChain(path("users/default/"));
    // A destructor does not run for an object whose constructor threw, so the folder has to be
    // removed here before the exception goes on.
    try {
        open(home_);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
        throw;
    }
}

void TempInstallation::refuseUserSettingWrites() const {
    const std::string file = path("users/default/UserSetting.ini");
    // The file has to go first, since create_directory cannot take the place of an existing file.
    // A missing file is no error for remove().
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
}

TempInstallation::~TempInstallation() {
    // Closing comes before deleting, so the host does not have the installation open while its
    // files disappear. The error_code overload below keeps remove_all from throwing out of the
    // destructor.
    TesselCloseInstallation();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

void TempInstallation::writeFile(std::string_view relative, std::string_view bytes) const {
    platform::writeFileAtomically(path(relative), bytes);
}

std::string TempInstallation::readFile(std::string_view relative) const {
    // A missing file and an empty one both give ""; exists() tells them apart.
    return platform::readFile(path(relative)).value_or("");
}

bool TempInstallation::exists(std::string_view relative) const {
    std::error_code ignored;
    return std::filesystem::exists(path(relative), ignored);
}

void TempInstallation::addSubApp(const SubAppEntry &app) { addSubApps({app}); }

void TempInstallation::addSubApps(const std::vector<SubAppEntry> &apps) {
    platform::IniFile ini(path("Tessel.ini"));
    // New codes are appended to the existing order: with "A" stored, adding B and C gives "A,B,C".
    // Codes are not checked for duplicates, so adding one twice lists it twice.
    std::string order = ini.readString("SubApps", "Order", "");
    for (const SubAppEntry &app : apps) {
        if (!order.empty())
            order += ',';
        order += app.code;
        const std::string section = "SubApp." + app.code;
        ini.writeString(section, "DisplayName", app.displayName);
        ini.writeString(section, "Folder", app.folder);
        ini.writeString(section, "CommFile", app.commFile);
        ini.writeString(section, "ChannelFile", app.channelFile);
        ini.writeInteger(section, "Flag", app.flag);
        ini.writeInteger(section, "Enabled", app.enabled ? 1 : 0);
        // With an empty folder, path() would be the installation folder itself, which already
        // exists.
        if (!app.folder.empty())
            platform::createFolderChain(path(app.folder));
    }
    ini.writeString("SubApps", "Order", order);
    // Saving must come before reopen(), which reads Tessel.ini from disk.
    ini.save();
    reopen();
}

void TempInstallation::setSysConfig(const std::string &section, const std::string &key,
                                    const std::string &value) {
    setIniValue("SysConfig.ini", section, key, value);
}

void TempInstallation::setIniValue(std::string_view file, const std::string &section,
                                   const std::string &key, const std::string &value) const {
    platform::IniFile ini(path(file));
    ini.writeString(section, key, value);
    ini.save();
}

void TempInstallation::reopen() { open(home_); }

// Unlike TempInstallation::readFile(), a missing file throws here, so a test does not go on with
// empty data.
std::string testData(std::string_view relative) {
    const std::string file = std::string(PARAMSET_TEST_DATA) + "/" + std::string(relative);
    std::optional<std::string> bytes = platform::readFile(file);
    if (!bytes)
        throw std::runtime_error("missing test data file " + file);
    return *bytes;
}

} // namespace testsupport
