// Settings through the host: the user's settings persist in the user folder,
// the installation's are read only, and the INI helpers work on any file.
#include "hosttext.h"
#include "support/installation.h"

#include <tessel_control.h>

#include "platform/codec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

using refhosttest::hostText;
using testsupport::TempInstallation;

// Checks that settings written through the host land in the right file, in the right encoding, and
// are read back by later calls. Each test works in its own TempInstallation and compares either
// the value the host returns or the raw bytes on disk. The two wrappers turn the buffer-filling
// getters into strings, with a caller's default that shows when no value was found. Edits made
// behind the host's back are expected to show at the next call, without reopening the
// installation.
std::string userParam(const char *section, const char *name, const char *defaultValue) {
    return hostText([&](char *o, int32_t s) {
               return GetUserConfigParam(section, name, defaultValue, o, s);
           })
        .text;
}

std::string sysParam(const char *section, const char *name, const char *defaultValue) {
    return hostText([&](char *o, int32_t s) {
               return GetSysConfigParam(section, name, defaultValue, o, s);
           })
        .text;
}

TEST(UserSettings, PersistInTheUsersSettingsFileAcrossReopen) {
    TempInstallation inst;
    // Reading the default first proves the value is not there yet, so what is read after reopening
    // can come only from the store below.
    EXPECT_EQ(userParam("AUTHCOMMUNICATION", "ip", "none"), "none");
    ASSERT_EQ(SetUserConfigParam("AUTHCOMMUNICATION", "ip", "10.0.0.5"), 0);
    ASSERT_EQ(SetUserConfigParam("RunParameter", "Skin", "蓝色"), 0);
    inst.reopen();
    EXPECT_EQ(userParam("authcommunication", "IP", "none"), "10.0.0.5");
    EXPECT_EQ(userParam("RunParameter", "Skin", ""), "蓝色");
    // Stored as the host's settings files are: code page 936.
    std::string stored = inst.readFile("users/default/UserSetting.ini");
    // The raw bytes are searched for the encoded form, since reading back through the host would
    // also succeed if it wrote and read some other encoding.
    EXPECT_NE(stored.find(paramset::platform::toCp936("Skin=蓝色")), std::string::npos);
}

TEST(UserSettings, ChangingOneValueKeepsTheRestOfTheFile) {
    TempInstallation inst;
    inst.writeFile("users/default/UserSetting.ini",
                   "; kept\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    ASSERT_EQ(SetUserConfigParam("A", "y", "20"), 0);
    // The whole file is compared byte for byte: the comment, the blank line, the CRLF endings and
    // the neighbouring keys must survive the change of one value.
    EXPECT_EQ(inst.readFile("users/default/UserSetting.ini"),
              "; kept\r\n[A]\r\nx=1\r\ny=20\r\n\r\n[B]\r\nz=3\r\n");
}

TEST(UserSettings, AValueWithoutACodePage936FormIsRefused) {
    TempInstallation inst;
    EXPECT_LT(SetUserConfigParam("A", "emoji", "\xF0\x9F\x98\x80"), 0);
    // The refusal comes before anything is written, so a first store that fails leaves no empty
    // settings file behind.
    EXPECT_FALSE(inst.exists("users/default/UserSetting.ini"));
}

TEST(UserSettings, AnUnwritableFileIsReported) {
    TempInstallation inst;
    // A folder where the file should be cannot be replaced by a file.
    inst.writeFile("users/default/UserSetting.ini/blocker", "");
    EXPECT_LT(SetUserConfigParam("A", "x", "1"), 0);
}

TEST(SysSettings, AreReadFromTheInstallationsSettingsFile) {
    TempInstallation inst;
    EXPECT_EQ(sysParam("SysCofig", "ProxyPasswordKey", "default"), "default");
    // No reopen() follows: the next read has to pick the value up by itself. The value has
    // punctuation in its middle, including #, which must not be taken for the start of a comment.
    inst.setSysConfig("SysCofig", "ProxyPasswordKey", "k7#Rm2%pQz!9vT&e");
    EXPECT_EQ(sysParam("syscofig", "proxypasswordkey", "default"), "k7#Rm2%pQz!9vT&e");
}

// The host keeps parsed settings files between calls: the next call reads
// any change, even a rewrite in place that keeps the file's size and falls
// in the same tick of its clock.
TEST(SysSettings, TheNextCallSeesEveryChangeOfTheFile) {
    TempInstallation inst;
    const std::string file = inst.path("SysConfig.ini");
    // Truncating and rewriting keeps the same file, unlike a replacement by rename. The stream is
    // a temporary, so it is flushed and closed at the end of the statement, before the host reads.
    const auto writeInPlace = [&](const std::string &value) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "[S]\r\nK=" << value << "\r\n";
    };
    for (int i = 0; i < 20; ++i) {
        // The remainder keeps the value to one digit, so the file stays at 10 bytes on each
        // rewrite and its size cannot give the change away.
        writeInPlace(std::to_string(i % 10));
        ASSERT_EQ(sysParam("S", "K", "none"), std::to_string(i % 10)) << "rewrite " << i;
    }
    std::filesystem::remove(file);
    // Once the file is removed the kept values must go with it; otherwise the last digit written,
    // 9, would still be returned.
    EXPECT_EQ(sysParam("S", "K", "none"), "none");
    inst.setSysConfig("S", "K", "made");
    EXPECT_EQ(sysParam("S", "K", "none"), "made");
    inst.writeFile("elsewhere/real.ini", "[S]\r\nK=linked\r\n");
    std::filesystem::remove(file);
    // The name now leads to another file, so the values kept for the regular file that stood here
    // must not be used.
    std::filesystem::create_symlink(inst.path("elsewhere/real.ini"), file);
    EXPECT_EQ(sysParam("S", "K", "none"), "linked");
    // A link's target changes where no watch looks: its size tells.
    std::ofstream(inst.path("elsewhere/real.ini"), std::ios::binary | std::ios::trunc)
        << "[S]\r\nK=the target\r\n";
    // The new value has 10 characters against the 6 of linked, so the target's size differs.
    EXPECT_EQ(sysParam("S", "K", "none"), "the target");
}

TEST(IniHelpers, ReadStringsAndIntegersWithTheirDefaults) {
    TempInstallation inst;
    inst.writeFile("AppComs/Main/ZVCommon.ini",
                   paramset::platform::toCp936("[SysCofig]\r\nNetTestUrl=127.0.0.1\r\n"
                                               "NetTestPort=8080\r\nBad=80x\r\nName=测试\r\n"));
    // Stored settings spell paths with backslashes.
    const std::string file = inst.home() + "AppComs\\Main\\ZVCommon.ini";
    auto str = [&](const char *key, const char *def) {
        return hostText([&](char *o, int32_t s) {
                   return ReadIniValueStr(file.c_str(), "SysCofig", key, def, o, s);
               })
            .text;
    };
    auto integer = [&](const char *key, int32_t def) {
        // A value that is neither a default nor a stored number: if the helper left its output
        // untouched, -7 would show in the comparison.
        int32_t value = -7;
        EXPECT_EQ(ReadIniValueInt(file.c_str(), "SysCofig", key, def, &value), 0);
        return value;
    };
    EXPECT_EQ(str("NetTestUrl", "x"), "127.0.0.1");
    EXPECT_EQ(str("Name", "x"), "测试");
    EXPECT_EQ(str("Missing", "fallback"), "fallback");
    EXPECT_EQ(integer("NetTestPort", 80), 8080);
    EXPECT_EQ(integer("Bad", 80), 80) << "not a number gives the default";
    EXPECT_EQ(integer("Missing", 80), 80);
    int32_t value = 0;
    // A missing file is treated like a missing key: the default 42 replaces the 0 set above.
    ReadIniValueInt((inst.home() + "none.ini").c_str(), "S", "k", 42, &value);
    EXPECT_EQ(value, 42);
}

TEST(IniHelpers, WriteIntegerCreatesTheFolderChainAndChangesOnlyItsLine) {
    TempInstallation inst;
    const std::string file = inst.home() + "sysdrive\\VelMora\\common\\proxy.ini";
    ASSERT_EQ(WriteIniValueInt(file.c_str(), "system", "ProxyUseType", 3), 0);
    // A file that the host creates gets CRLF line ends; none of its three parent folders needs to
    // be made by the caller.
    EXPECT_EQ(inst.readFile("sysdrive/VelMora/common/proxy.ini"), "[system]\r\nProxyUseType=3\r\n");
    inst.writeFile("sysdrive/VelMora/common/proxy.ini",
                   "[NetWork]\nProxyServer=p\n[system]\nProxyUseType=3\nOther=x\n");
    ASSERT_EQ(WriteIniValueInt(file.c_str(), "SYSTEM", "proxyusetype", -1), 0);
    // The file had bare LF ends and keeps them. The call's SYSTEM and proxyusetype match in any
    // case, and the file's own spelling stays.
    EXPECT_EQ(inst.readFile("sysdrive/VelMora/common/proxy.ini"),
              "[NetWork]\nProxyServer=p\n[system]\nProxyUseType=-1\nOther=x\n");
}

TEST(IniHelpers, AWriteIntegerKeepsAPrivateFileAndSaysInErrnoWhyItFailed) {
    TempInstallation inst;
    const std::string file = inst.path("secret.ini");
    inst.writeFile("secret.ini", "[NetWork]\r\nProxyPassword=x\r\n");
    ::chmod(file.c_str(), 0600);
    ASSERT_EQ(WriteIniValueInt(file.c_str(), "system", "ProxyUseType", 1), 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // A rewrite through a new file would take the default mode and open a private file to other
    // users. The mask drops the file type and keeps the permission and special bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    std::filesystem::create_directory(inst.path("folder.ini"));
    // A plain open of a FIFO for writing waits until a reader comes, so the host has to refuse it
    // without blocking or this test would hang.
    ASSERT_EQ(::mkfifo(inst.path("fifo.ini").c_str(), 0644), 0);
    struct Case {
        const char *name;
        int error;
    } cases[] = {{"folder.ini", EISDIR}, {"fifo.ini", EINVAL}};
    for (const Case &c : cases) {
        // Successful calls need not reset errno, so a value left from the previous case could
        // otherwise pass for this one's.
        errno = 0;
        EXPECT_EQ(WriteIniValueInt(inst.path(c.name).c_str(), "system", "ProxyUseType", 1), -1)
            << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
    }
    ASSERT_EQ(::lstat(inst.path("fifo.ini").c_str(), &st), 0);
    // lstat describes the name itself: the refused FIFO is still there and was not replaced by a
    // regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
