// Where the module's files are found, in a temporary installation.
#include "host/paths.h"

#include "platform/inifile.h"
#include "support/installation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace host = paramset::host;

TEST(Paths, ComposesFilesFromTheBaseFolders) {
    testsupport::TempInstallation tmp;
    // The folder is given relative to the installation and ends in "/". The table expects it back
    // joined to the home folder with that slash kept, and an empty sub-application name gives the
    // home folder itself.
    tmp.addSubApp({"ZVGS", "申报纳税", "apps/ZVGS/", "ZVGSCommunication.ncc", "", 0, true});
    struct Case {
        std::string actual, expected;
    } cases[] = {
        {host::InstallationFolder(), tmp.home()},
        {host::SubAppFolder(""), tmp.home()},
        {host::SubAppFolder("ZVGS"), tmp.path("apps/ZVGS/")},
        {host::UserFolder(), tmp.path("users/default/")},
        {host::SystemDrive(), tmp.path("sysdrive/")},
        {host::ProxyIniFile(), tmp.path("sysdrive/VelMora/common/proxy.ini")},
        {host::UserConfigFile(), tmp.path("AppComs/Main/UserConfig.ini")},
        {host::InstallationSettingsFile(), tmp.path("AppComs/Main/ZVCommon.ini")},
        {host::MainCommunicationFile(), tmp.path("MainCommunication.ncc")},
        {host::UpgradeScriptFile(), tmp.path("AppComs/DB/MainDBUpScript.ini")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(Paths, ProxyFileFollowsTheSystemDriveNotTheInstallation) {
    testsupport::TempInstallation tmp;
    // A folder outside the installation stands for another drive.
    std::string drive = std::filesystem::temp_directory_path() / "paramset-drive-XXXXXX";
    // mkdtemp writes the chosen name over the six X's in place. The length stays the same, so the
    // string is still right afterwards.
    ASSERT_NE(::mkdtemp(drive.data()), nullptr);
    // Added after mkdtemp, because the template must end in the X's. The expected path below is
    // plain concatenation and needs the slash.
    drive += "/";
    {
        paramset::platform::IniFile ini(tmp.path("Tessel.ini"));
        ini.writeString("Installation", "SystemDrive", drive);
        ini.save();
    }
    tmp.reopen();
    EXPECT_EQ(host::ProxyIniFile(), drive + "VelMora/common/proxy.ini");
    EXPECT_EQ(host::InstallationSettingsFile(), tmp.path("AppComs/Main/ZVCommon.ini"));
    std::filesystem::remove_all(drive);
}

TEST(Paths, ModuleFolderHoldsTheModulesFile) {
    // Here the module's code is linked into the test program itself.
    const std::string folder = host::ModuleFolder();
    // Stops here when empty, as back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::equivalent(
        folder, std::filesystem::read_symlink("/proc/self/exe").parent_path()));
}

TEST(Paths, NetworkTestTargetAndItsDefaults) {
    testsupport::TempInstallation tmp;
    // No settings file at all, then one without the section.
    EXPECT_EQ(host::NetTestUrl(), "www.example.com");
    EXPECT_EQ(host::NetTestPort(), 80);
    // The keys are present but in another section, so a lookup that ignored sections would give
    // a.example and 81.
    tmp.writeFile("AppComs/Main/ZVCommon.ini",
                  "[Other]\r\nNetTestUrl=a.example\r\nNetTestPort=81\r\n");
    EXPECT_EQ(host::NetTestUrl(), "www.example.com");
    EXPECT_EQ(host::NetTestPort(), 80);

    // The fallback host is an installation setting too.
    tmp.setSysConfig("SysCofig", "DefaultNetTestUrl", "probe.example");
    // The settings file still has just [Other], so the answer comes from DefaultNetTestUrl instead
    // of the built-in name.
    EXPECT_EQ(host::NetTestUrl(), "probe.example");

    tmp.writeFile("AppComs/Main/ZVCommon.ini",
                  "[syscofig]\r\nnettesturl=127.0.0.1\r\nNetTestPort=8081\r\n");
    EXPECT_EQ(host::NetTestUrl(), "127.0.0.1");
    EXPECT_EQ(host::NetTestPort(), 8081);
}
