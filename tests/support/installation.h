// installation.h: a fresh installation folder for a test, opened in the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct SubAppEntry {
    std::string code;
    std::string displayName;
    std::string folder; // relative to the installation, ending with "/"
    std::string commFile;
    std::string channelFile;
    int flag = 0;
    bool enabled = true;
};

// A temporary installation: main frame "ZV" with the main communication file
// name "MainCommunication.ncc", no sub-applications, its own system drive
// folder and user folder. It is opened in libtessel on construction and
// closed and removed on destruction.
class TempInstallation {
public:
    TempInstallation();
    ~TempInstallation();
    TempInstallation(const TempInstallation &) = delete;
    TempInstallation &operator=(const TempInstallation &) = delete;

    const std::string &home() const { return home_; } // ends with "/"
    std::string path(std::string_view relative) const { return home_ + std::string(relative); }

    // Writes bytes as they are (callers choose the encoding); creates folders.
    void writeFile(std::string_view relative, std::string_view bytes) const;
    std::string readFile(std::string_view relative) const; // empty when missing
    bool exists(std::string_view relative) const;

    // Adds a sub-application to Tessel.ini (and creates its folder) and
    // reopens the installation, so the host has a record for it: records
    // read before are destroyed with what they own.
    void addSubApp(const SubAppEntry &app);
    // The same for many, reopening once.
    void addSubApps(const std::vector<SubAppEntry> &apps);
    // Writes SysConfig.ini; the host reads it at every call, no reopen needed.
    void setSysConfig(const std::string &section, const std::string &key, const std::string &value);
    // Writes one value of an INI file of the installation (code page 936),
    // for what the host reads at every call: Tessel.ini's [Company], the
    // function catalogue Functions.ini, ...
    void setIniValue(std::string_view file, const std::string &section, const std::string &key,
                     const std::string &value) const;
    // Reads Tessel.ini again: fresh records with empty communication lists.
    void reopen();
    // From now on the host refuses every write of a user setting: the user's
    // settings file becomes a folder, which no write can replace, not even
    // root's. Reads give the defaults.
    void refuseUserSettingWrites() const;

private:
    std::string home_;
};

// The bytes of a file under tests/data.
std::string testData(std::string_view relative);

} // namespace testsupport
