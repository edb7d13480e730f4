// The proxy store under disk faults: proxy.ini and UserConfig.ini change in
// one step or not at all, and a full disk or a file size limit is reported
// with its own cause while the old files stay. Each fault is made real in a
// child process: a file size limit of its own, or a small full file system
// mounted where only the child sees it.
#include "commconfig/proxystore.h"

#include "platform/inifile.h"
#include "support/child.h"
#include "support/installation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace cc = paramset::commconfig;

namespace {

const char kProxyIni[] = "sysdrive/VelMora/common/proxy.ini";
const char kUserConfig[] = "AppComs/Main/UserConfig.ini";
const char kOldProxy[] = "[NetWork]\r\nProxyServer=1.1.1.1\r\nProxyPort=8080\r\n";

// Sections enough that the file is larger than the limit a child sets.
std::string sections(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "[Group" + std::to_string(i) + "]\r\nProxyServer=host" + std::to_string(i) +
                ".example\r\n";
    return text;
}

// What a write raised: "" when it did not.
std::string errorOf(const std::function<void()> &write) {
    try {
        write();
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

// Writes to the file until the file system has no room left.
void fillUp(const std::string &file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

cc::TProxyChange serverChange(const char *server) {
    cc::TProxyChange c;
    c.server = server;
    return c;
}

// Runs every kind of write of the store; returns those that did not fail
// with `expected`, and what they said.
std::string everyWriteSays(const std::string &expected) {
    struct Write {
        const char *name;
        std::function<void()> write;
    } writes[] = {
        {"use type", [] { cc::WriteProxyUseType(1, "system"); }},
        {"record",
         [] {
             cc::WriteProxyInfor({true, 0, "p", 1, false, "", ""}, "NetWork");
         }},
        {"change", [] { cc::ChangeProxyInfor(serverChange("2.2.2.2"), "NetWork"); }},
        {"step", [] { cc::ChangeProxyInfor(serverChange("2.2.2.2"), "NetWork", {}, true); }},
    };
    std::string failures;
    for (const Write &w : writes)
        if (const std::string m = errorOf(w.write); m != expected)
            failures += std::string(w.name) + " said '" + m + "'; ";
    return failures;
}

} // namespace

TEST(ProxyStep, AFileSizeLimitOnTheSecondFileChangesNeitherAndSaysSo) {
    testsupport::TempInstallation tmp;
    tmp.writeFile(kProxyIni, kOldProxy);
    const std::string oldUser = "[NetWork]\r\nProxyServer=1.1.1.1\r\n" + sections(400);
    tmp.writeFile(kUserConfig, oldUser);
    const std::string limited = testsupport::runInChild([&]() -> std::string {
        const rlimit limit{4096, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "cannot set the limit";
        const std::string m =
            errorOf([] { cc::ChangeProxyInfor(serverChange("3.3.3.3"), "NetWork", {}, true); });
        if (m != "cannot write " + tmp.path(kUserConfig) + ": File too large")
            return "the step said '" + m + "'";
        return {};
    });
    EXPECT_EQ(limited, "");
    EXPECT_EQ(tmp.readFile(kProxyIni), kOldProxy);
    EXPECT_EQ(tmp.readFile(kUserConfig), oldUser);
    EXPECT_FALSE(tmp.exists(std::string(kProxyIni) + ".journal"));

    // With room for both, both change.
    cc::ChangeProxyInfor(serverChange("3.3.3.3"), "NetWork", {}, true);
    EXPECT_EQ(cc::ReadProxyInfor("NetWork").server, "3.3.3.3");
    EXPECT_EQ(
        paramset::platform::IniFile(tmp.path(kUserConfig)).readString("NetWork", "ProxyServer", ""),
        "3.3.3.3");
}

TEST(ProxyStep, EveryWriteOfTheStoreReportsAFileSizeLimitAsSuch) {
    testsupport::TempInstallation tmp;
    const std::string old = std::string(kOldProxy) + sections(400);
    tmp.writeFile(kProxyIni, old);
    EXPECT_EQ(testsupport::runInChild([&]() -> std::string {
                  const rlimit limit{4096, RLIM_INFINITY};
                  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                      return "cannot set the limit";
                  return everyWriteSays("cannot write " + tmp.path(kProxyIni) + ": File too large");
              }),
              "");
    EXPECT_EQ(tmp.readFile(kProxyIni), old);
}

TEST(ProxyStep, AFullDiskIsReportedAsSuchAndChangesNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    testsupport::TempInstallation tmp;
    tmp.writeFile(kProxyIni, kOldProxy);
    tmp.writeFile(kUserConfig, "[NetWork]\r\nProxyServer=1.1.1.1\r\n");
    const std::string folder = tmp.path("sysdrive/VelMora/common");
    const std::string result = testsupport::runInChild([&]() -> std::string {
        // A mount namespace of the child's own: the file system goes with it.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            return "skip: cannot mount a small file system here";
        tmp.writeFile(kProxyIni, kOldProxy);
        { cc::ProxyStoreLock lock; } // the lock file, made while there is room
        fillUp(tmp.path("sysdrive/VelMora/common/filler"));
        std::string failures =
            everyWriteSays("cannot write " + tmp.path(kProxyIni) + ": No space left on device");
        if (tmp.readFile(kProxyIni) != kOldProxy)
            failures += "proxy.ini changed";
        return failures;
    });
    if (result.starts_with("skip: "))
        GTEST_SKIP() << result.substr(6);
    EXPECT_EQ(result, "");
    EXPECT_EQ(tmp.readFile(kUserConfig), "[NetWork]\r\nProxyServer=1.1.1.1\r\n");
}
