// The proxy store never loses data: files it cannot read are not replaced,
// fields it cannot read keep their bytes, names that would not read back are
// refused, secrets get private files, and concurrent writers (real
// processes) each keep their change.
#include "commconfig/proxystore.h"

#include "platform/codec.h"
#include "platform/inifile.h"
#include "support/installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace cc = paramset::commconfig;
using cc::TProxyInfor;
using paramset::platform::IniFile;

namespace {

const char kProxyIni[] = "sysdrive/VelMora/common/proxy.ini";
const char kUserConfig[] = "AppComs/Main/UserConfig.ini";
// The keyed form of "secret" under the key "abc", which this installation does not use.
const char kSecretUnderKeyAbc[] = "FAC5CACCC3DBBF0F991955552719E368";

std::string stored(const testsupport::TempInstallation &tmp, const char *file, const char *key,
                   const char *section = "NetWork") {
    return IniFile(tmp.path(file)).storedBytes(section, key).value_or("<missing>");
}

mode_t modeOf(const std::string &path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(ProxyStoreKeeps, AFileThatCannotBeReadIsNeverReplaced) {
    testsupport::TempInstallation tmp;
    // A folder stands where each file should be: it reads as nothing, and
    // every write stops with the reason instead of writing a fresh file.
    std::filesystem::create_directories(tmp.path(kProxyIni));
    std::filesystem::create_directories(tmp.path(kUserConfig));
    const TProxyInfor r{true, 0, "p.example", 3128, false, "", ""};
    EXPECT_EQ(cc::ReadProxyInfor("NetWork").port, cc::DefaultProxyInfor().port);
    cc::TProxyChange port;
    port.port = 9999;
    for (const auto &write : std::vector<std::function<void()>>{
             [&] { cc::WriteProxyInfor(r, "NetWork"); },
             [&] { cc::WriteUserConfigNetWork(r); },
             [&] { cc::ChangeProxyInfor(port, "NetWork"); },
         }) {
        try {
            write();
            ADD_FAILURE() << "a write went through";
        } catch (const std::system_error &e) {
            EXPECT_NE(std::string(e.what()).find("cannot read "), std::string::npos) << e.what();
            EXPECT_EQ(e.code(), std::errc::is_a_directory);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path(kProxyIni)));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path(kUserConfig)));
    // A proxy.ini that reads while UserConfig.ini does not: neither changes.
    std::filesystem::remove(tmp.path(kProxyIni));
    tmp.writeFile(kProxyIni, "[NetWork]\r\nProxyPort=1\r\n");
    EXPECT_THROW(cc::ChangeProxyInfor(port, "NetWork", "", true), std::system_error);
    EXPECT_EQ(tmp.readFile(kProxyIni), "[NetWork]\r\nProxyPort=1\r\n");
}

TEST(ProxyStoreKeeps, FieldsThatCannotBeReadKeepTheirBytesUnlessChanged) {
    testsupport::TempInstallation tmp;
    const std::string original = std::string("[NetWork]\r\nProxyEnable=1\r\nProxyMode=0\r\n") +
                                 "ProxyServer=\xFF\xFEhost\r\nProxyPort=80\r\nProxyAuthor=1\r\n" +
                                 "ProxyUser=\x80user\r\nProxyPassword=" + kSecretUnderKeyAbc +
                                 "\r\n";
    tmp.writeFile(kProxyIni, original);
    tmp.writeFile(kUserConfig,
                  "[NetWork]\r\nProxyServer=\xFF\xFEhost\r\nProxyPassword=(*)kept\r\n");

    // One field changed: every other keeps what was stored, in both files.
    cc::TProxyChange port;
    port.port = 3128;
    const TProxyInfor written = cc::ChangeProxyInfor(port, "NetWork", "", true);
    EXPECT_EQ(written.port, 3128);
    EXPECT_EQ(stored(tmp, kProxyIni, "ProxyServer"), "\xFF\xFEhost");
    EXPECT_EQ(stored(tmp, kProxyIni, "ProxyUser"), "\x80user");
    EXPECT_EQ(stored(tmp, kProxyIni, "ProxyPassword"), kSecretUnderKeyAbc);
    EXPECT_EQ(stored(tmp, kProxyIni, "ProxyPort"), "3128");
    EXPECT_EQ(stored(tmp, kUserConfig, "ProxyServer"), "\xFF\xFEhost");
    EXPECT_EQ(stored(tmp, kUserConfig, "ProxyPassword"), "(*)kept");
    EXPECT_EQ(stored(tmp, kUserConfig, "ProxyPort"), "3128");

    // A whole record as a window saves it, after loading what could be read.
    TProxyInfor loaded = cc::ReadProxyInfor("NetWork");
    EXPECT_EQ(loaded.server, "");
    EXPECT_EQ(loaded.password, "");
    loaded.port = 8081;
    cc::WriteProxyInfor(loaded, "NetWork");
    EXPECT_EQ(stored(tmp, kProxyIni, "ProxyServer"), "\xFF\xFEhost");
    EXPECT_EQ(stored(tmp, kProxyIni, "ProxyPassword"), kSecretUnderKeyAbc);
    EXPECT_EQ(stored(tmp, kProxyIni, "ProxyPort"), "8081");
    // The window's change of two records, applied field by field.
    TProxyInfor edited = cc::ReadProxyInfor("NetWork");
    edited.enable = false;
    const cc::TProxyChange change = cc::ProxyChangeBetween(cc::ReadProxyInfor("NetWork"), edited);
    EXPECT_TRUE(change.enable.has_value());
    EXPECT_FALSE(change.server || change.port || change.password || change.user);

    // Asked to change them, the store does, even to empty.
    cc::TProxyChange clear;
    clear.server = "new.example";
    clear.password = "";
    cc::ChangeProxyInfor(clear, "NetWork", "", true);
    const TProxyInfor now = cc::ReadProxyInfor("NetWork");
    EXPECT_EQ(now.server, "new.example");
    EXPECT_NE(stored(tmp, kProxyIni, "ProxyPassword"), kSecretUnderKeyAbc);
    EXPECT_EQ(now.password, "");
    EXPECT_EQ(stored(tmp, kProxyIni, "ProxyUser"), "\x80user");
    EXPECT_EQ(stored(tmp, kUserConfig, "ProxyServer"), "new.example");
    EXPECT_EQ(stored(tmp, kUserConfig, "ProxyPassword"), "");
}

TEST(ProxyStoreKeeps, SectionNamesThatWouldNotReadBackAreRefused) {
    testsupport::TempInstallation tmp;
    tmp.writeFile(kProxyIni, "[NetWork]\r\nProxyPort=1\r\n");
    const TProxyInfor r{true, 0, "p.example", 3128, false, "", ""};
    cc::TProxyChange port;
    port.port = 2;
    for (const char *section : {"A]B", " NetWork", "NetWork\r\n[x"}) {
        EXPECT_THROW(cc::WriteProxyInfor(r, section), std::invalid_argument) << section;
        EXPECT_THROW(cc::ChangeProxyInfor(port, section), std::invalid_argument) << section;
        EXPECT_THROW(cc::WriteProxyUseType(1, section), std::invalid_argument) << section;
    }
    EXPECT_EQ(tmp.readFile(kProxyIni), "[NetWork]\r\nProxyPort=1\r\n");
}

TEST(ProxyStoreKeeps, AFileHoldingAPasswordIsForItsOwnerOnlyHoweverThePasswordGotThere) {
    testsupport::TempInstallation tmp;
    const mode_t oldMask = ::umask(022);
    cc::WriteProxyInfor({true, 0, "p", 1, true, "u", "secret"}, "NetWork");
    EXPECT_EQ(modeOf(tmp.path(kProxyIni)), 0600u);
    cc::WriteUserConfigNetWork({true, 0, "p", 1, true, "u", "secret"});
    EXPECT_EQ(modeOf(tmp.path(kUserConfig)), 0600u);
    cc::WriteProxyInfor({true, 0, "p", 1, false, "", ""}, "NetWork", tmp.path("open.ini"));
    EXPECT_EQ(modeOf(tmp.path("open.ini")), 0644u);
    // A 0600 proxy.ini stays 0600 through a write without a password.
    cc::WriteProxyInfor({true, 0, "p", 1, false, "", ""}, "NetWork");
    EXPECT_EQ(modeOf(tmp.path(kProxyIni)), 0600u);

    // A password added to an existing readable file: its owner's only, by
    // every write that can add one.
    struct Case {
        const char *name;
        std::function<void(const std::string &)> write;
    } cases[] = {
        {"a whole record",
         [](const std::string &f) {
             cc::WriteProxyInfor({true, 0, "p", 1, true, "u", "pw"}, "NetWork", f);
         }},
        {"a change",
         [](const std::string &f) {
             cc::TProxyChange c;
             c.password = "pw";
             cc::ChangeProxyInfor(c, "NetWork", f);
         }},
        // One written before this rule: a write of another section, with no
        // password of its own, still finds the password the file holds.
        {"another section",
         [&](const std::string &f) {
             std::filesystem::copy_file(tmp.path("keyed.ini"), f,
                                        std::filesystem::copy_options::overwrite_existing);
             ::chmod(f.c_str(), 0640);
             cc::WriteProxyInfor({false, 0, "", 80, false, "", ""}, "PortalNetWork", f);
         }},
    };
    cc::WriteProxyInfor({true, 0, "p", 1, true, "u", "pw"}, "NetWork", tmp.path("keyed.ini"));
    for (const Case &c : cases) {
        const std::string file = tmp.path(std::string("readable-") + c.name + ".ini");
        cc::WriteProxyInfor({true, 0, "p", 1, false, "", ""}, "NetWork", file);
        ::chmod(file.c_str(), 0640);
        c.write(file);
        EXPECT_EQ(modeOf(file), 0600u) << c.name;
    }
    cc::TProxyChange withPassword;
    withPassword.password = "pw";
    ::chmod(tmp.path(kUserConfig).c_str(), 0644);
    cc::ChangeProxyInfor(withPassword, "NetWork", {}, true);
    EXPECT_EQ(modeOf(tmp.path(kUserConfig)), 0600u);
    ::umask(oldMask);
}

namespace {

// Forks a writer that waits at the gate, then runs the body; returns its pid.
template <typename F> pid_t forkWriter(int gate, F body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        char go;
        int status = ::read(gate, &go, 1) == 1 ? 0 : 2;
        try {
            body();
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    return pid;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

TEST(ProxyStoreKeeps, ConcurrentWritersInOtherProcessesEachKeepTheirChange) {
    testsupport::TempInstallation tmp;
    std::string filler;
    for (int i = 0; i < 300; ++i) {
        filler.append("[Group").append(std::to_string(i)).append("]\r\nProxyServer=h");
        filler.append(std::to_string(i)).append("\r\n");
    }
    int lost = 0;
    const int rounds = 30;
    for (int round = 0; round < rounds; ++round) {
        tmp.writeFile(kProxyIni, filler + "[NetWork]\r\nProxyServer=old\r\nProxyPort=1\r\n");
        tmp.writeFile(kUserConfig, "[NetWork]\r\nProxyServer=old\r\nProxyPort=1\r\n");
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        const std::string server =
            std::string("s").append(std::to_string(round)).append(".example");
        const int port = 2000 + round;
        const pid_t a = forkWriter(gate[0], [&] {
            cc::TProxyChange c;
            c.server = server;
            cc::ChangeProxyInfor(c, "NetWork", "", true);
        });
        const pid_t b = forkWriter(gate[0], [&] {
            cc::TProxyChange c;
            c.port = port;
            cc::ChangeProxyInfor(c, "NetWork", "", true);
        });
        ASSERT_EQ(::write(gate[1], "gg", 2), 2);
        ::close(gate[0]);
        ::close(gate[1]);
        ASSERT_EQ(exitCodeOf(a), 0);
        ASSERT_EQ(exitCodeOf(b), 0);
        const TProxyInfor r = cc::ReadProxyInfor("NetWork");
        const IniFile user(tmp.path(kUserConfig));
        if (r.server != server || r.port != port)
            ++lost;
        EXPECT_EQ(user.readString("NetWork", "ProxyServer", ""), r.server) << "round " << round;
        EXPECT_EQ(user.readInteger("NetWork", "ProxyPort", 0), r.port) << "round " << round;
    }
    EXPECT_EQ(lost, 0) << lost << " of " << rounds << " rounds lost a change";
}

TEST(ProxyStoreKeeps, TheLockHoldsOffOtherProcessesUntilReleased) {
    testsupport::TempInstallation tmp;
    tmp.writeFile(kProxyIni, "[NetWork]\r\nProxyPort=1\r\n");
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    // Forked before the lock is taken: a child shares its parent's lock.
    const pid_t writer = forkWriter(gate[0], [] {
        cc::TProxyChange c;
        c.server = "theirs";
        cc::ChangeProxyInfor(c, "NetWork");
    });
    {
        cc::ProxyStoreLock lock;
        // Nesting on the holding thread is free.
        cc::WriteProxyInfor({false, 0, "mine", 1, false, "", ""}, "NetWork");
        ASSERT_EQ(::write(gate[1], "g", 1), 1);
        // However long it gets, the other writer cannot finish while we hold the lock.
        ::usleep(300 * 1000);
        EXPECT_EQ(::waitpid(writer, nullptr, WNOHANG), 0);
        EXPECT_EQ(cc::ReadProxyInfor("NetWork").server, "mine");
    }
    EXPECT_EQ(exitCodeOf(writer), 0);
    EXPECT_EQ(cc::ReadProxyInfor("NetWork").server, "theirs");
    ::close(gate[0]);
    ::close(gate[1]);
    EXPECT_TRUE(std::filesystem::exists(cc::ProxyStoreLockFile()));
}
