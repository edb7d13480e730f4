// The update server and proxy model: what it loads, the checks in their
// order, and what each use type writes to every store, read back through
// the host's real files.
#include "support/envupdate.h"
#include "support/installation.h"
#include "support/unprivileged.h"

#include "settings/netconfigmodel.h"

#include "commconfig/markedcipher.h"
#include "commconfig/proxystore.h"
#include "host/hostlib.h"
#include "host/paths.h"
#include "platform/inifile.h"

#include <tessel_control.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

using paramset::commconfig::ReadProxyInfor;
using paramset::commconfig::TProxyInfor;
using paramset::settings::NetConfigModel;
using paramset::settings::NetConfigOptions;
using paramset::settings::NetField;
using testsupport::TempInstallation;

// Builds a file with one communication and two servers, whose ports and actions differ so that a
// test can tell which was picked. The extension goes after the server list; an empty one leaves
// the element out.
std::string mainCommunication(const std::string &readonlyExt) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG><COMMUNICATIONS>"
           "<COMMUNICATION><NAME>AUTHCOMMUNICATION</NAME><SERVERS>"
           "<SERVER><SERVERIP>10.0.0.1</SERVERIP><PORT>8001</PORT>"
           "<SERVERACTION>up/one</SERVERACTION></SERVER>"
           "<SERVER><SERVERIP>10.0.0.2</SERVERIP><PORT>8002</PORT>"
           "<SERVERACTION>up/two</SERVERACTION></SERVER></SERVERS>" +
           readonlyExt + "</COMMUNICATION></COMMUNICATIONS></CONFIG>\n";
}

// Compares all seven values, so a record that should have been reset fails even if only one old
// value, such as the user, is left behind.
bool sameRecord(const TProxyInfor &a, const TProxyInfor &b) {
    return a.enable == b.enable && a.mode == b.mode && a.server == b.server && a.port == b.port &&
           a.author == b.author && a.user == b.user && a.password == b.password;
}

// Turns a marked password back into plain text. A negative result means the text is not in marked
// form; the words returned then match no expected password, so the comparison fails and shows why.
std::string decodeMarked(const std::string &stored) {
    std::vector<char> out(1024, '\0');
    if (TesselDecodeMarked(stored.c_str(), out.data(), 1024) < 0)
        return "<not a marked form>";
    return out.data();
}

class NetConfigModelTest : public ::testing::Test {
protected:
    // The recorded updater calls are not part of the installation, so they must be cleared here or
    // calls from an earlier test would be counted.
    NetConfigModelTest() { TesselClearEnvUpdateCalls(); }

    // A proxy typed into the fields: SOCKS5 with authentication.
    static void enterProxy(NetConfigModel &model, int32_t useType) {
        // Sets the fields directly, without applyKindChange(), so the address and port are not
        // reset. The blanks around the address test trimming, port 1081 differs from the SOCKS
        // default 1080, and the password has non-ASCII characters and an inner blank.
        model.values.useProxy = true;
        model.values.useType = useType;
        model.values.kind = 2;
        model.values.proxyAddress = " proxy.local ";
        model.values.proxyPort = "1081";
        model.values.author = true;
        model.values.user = "alice";
        model.values.password = "密码 pw";
    }

    TempInstallation inst;
};

// Only an explicit readonly value of 0 makes the servers editable; a missing extension counts the
// same as 1.
TEST_F(NetConfigModelTest, UpdateServersLoadWithTheLastSelectedAndReadOnlyUnlessZero) {
    struct Case {
        std::string ext;
        bool readOnly;
    } cases[] = {{"", true},
                 {"<EXT><ITEM name=\"readonly\" value=\"1\"/></EXT>", true},
                 {"<EXT><ITEM name=\"readonly\" value=\"0\"/></EXT>", false}};
    for (const Case &c : cases) {
        inst.writeFile("MainCommunication.ncc", mainCommunication(c.ext));
        NetConfigModel model;
        model.LoadUpdateServers();
        SCOPED_TRACE(c.ext);
        EXPECT_EQ(model.updateReadOnly(), c.readOnly);
        ASSERT_EQ(model.updateServers().size(), 2u);
        // Of the two servers the last is selected, index 1, and its address, port and action fill
        // the fields.
        EXPECT_EQ(model.selectedUpdateServer(), 1);
        EXPECT_EQ(model.values.updateServer, "10.0.0.2");
        EXPECT_EQ(model.values.updatePort, "8002");
        EXPECT_EQ(model.updateServerName(), "up/two");

        // Picking an entry from the list brings its port and action along, so 8002 becomes 8001.
        model.UpdateServerChange(0);
        EXPECT_EQ(model.values.updatePort, "8001");
        EXPECT_EQ(model.updateServerName(), "up/one");
        // Free text keeps the port of an editable server, clears a read-only one's.
        model.UpdateServerChange(-1);
        // Index -1 means the text matches no entry. Server 0 was picked just before, so an
        // editable list still has its 8001 and up/one, while a read-only list empties both.
        EXPECT_EQ(model.values.updatePort, c.readOnly ? "" : "8001");
        EXPECT_EQ(model.updateServerName(), c.readOnly ? "" : "up/one");
    }
}

TEST_F(NetConfigModelTest, TheUseTypeChoosesTheSectionTheProxyLoadsFrom) {
    // The two records differ only in their address, which therefore shows the section that was
    // read.
    TProxyInfor business;
    business.enable = true;
    business.server = "business.proxy";
    business.port = 3128;
    TProxyInfor portal = business;
    portal.server = "portal.proxy";
    paramset::commconfig::WriteProxyInfor(business, "NetWork");
    paramset::commconfig::WriteProxyInfor(portal, "PortalNetWork");
    struct Case {
        // Types 0 and 2 read NetWork and type 1 reads PortalNetWork. The stored -1 also reads
        // NetWork but is shown as 0. The stored 5 matches no mode, so neither section is used and
        // the default record is shown under type 0.
        int32_t stored;
        std::string server; // empty: the default record
        int32_t shownUseType;
    } cases[] = {{0, "business.proxy", 0},
                 {-1, "business.proxy", 0},
                 {2, "business.proxy", 2},
                 {1, "portal.proxy", 1},
                 {5, "", 0}};
    for (const Case &c : cases) {
        paramset::commconfig::WriteProxyUseType(c.stored, "system");
        NetConfigModel model;
        model.LoadProxy();
        SCOPED_TRACE(c.stored);
        // No mode texts are configured here, so the three built-in ones appear. The position in
        // the list is the use type: entry 1 says that system management uses the proxy and the
        // business systems do not.
        ASSERT_EQ(model.useModes().size(), 3u);
        EXPECT_EQ(model.useModes()[1], "系统管理使用代理服务器，业务系统不使用");
        EXPECT_EQ(model.values.useType, c.shownUseType);
        EXPECT_EQ(model.values.proxyAddress, c.server);
        // The default record shows port 8080 with the proxy switched off.
        EXPECT_EQ(model.values.proxyPort, c.server.empty() ? "8080" : "3128");
        EXPECT_EQ(model.values.useProxy, !c.server.empty());
    }
}

TEST_F(NetConfigModelTest, UseModesComeFromTheSystemOrForTheDialogTheUserSetting) {
    // Both places hold a different text under the same section and key, so the result shows which
    // one was read. The text is split at each bar, and the number of modes follows from it: two
    // for the page, four for the dialog.
    inst.setSysConfig("SysCofig", "proxystr", "甲|乙");
    ASSERT_TRUE(paramset::host::SetUserConfigParam("SysCofig", "proxystr", "丙|丁|戊|己"));
    NetConfigModel page;
    page.LoadProxy();
    EXPECT_EQ(page.useModes(), (std::vector<std::string>{"甲", "乙"}));
    NetConfigModel dialog(NetConfigOptions::Dialog());
    dialog.LoadProxy();
    EXPECT_EQ(dialog.useModes(), (std::vector<std::string>{"丙", "丁", "戊", "己"}));
}

TEST_F(NetConfigModelTest, EachUseTypeWritesEveryStoreAsItsTableSays) {
    const std::string subAppFile = paramset::host::GetSubAppUserConfigFile("");
    const std::string commonFile = paramset::host::GetSubAppCommonUserConfigFile("");
    ASSERT_FALSE(subAppFile.empty());
    // If both names led to one file, the loop over the two files below would check the same store
    // twice and prove nothing about the other.
    ASSERT_NE(subAppFile, commonFile);
    // The passes share one installation, so each must overwrite what the one before left. Pass 1
    // has to reset the NetWork record that pass 0 filled, and pass 2 the PortalNetWork record that
    // pass 1 filled.
    for (int32_t useType : {0, 1, 2}) {
        SCOPED_TRACE(useType);
        // The exact number of calls is checked below, so those of the previous pass must go.
        TesselClearEnvUpdateCalls();
        NetConfigModel model;
        model.Load();
        enterProxy(model, useType);
        ASSERT_TRUE(model.CheckProxy().ok()) << model.CheckProxy().message;
        ASSERT_TRUE(model.SaveProxy().ok());

        TProxyInfor entered = model.CollectProxy();
        EXPECT_EQ(entered.server, "proxy.local");
        const TProxyInfor none = paramset::commconfig::DefaultProxyInfor();
        // Type 0 stores the entered proxy in both sections. Type 1 keeps it for the portal and
        // resets the business record; type 2 does the reverse. A section left out gets the default
        // record, not its old content.
        const TProxyInfor &portal = useType == 2 ? none : entered;
        const TProxyInfor &business = useType == 1 ? none : entered;

        EXPECT_EQ(paramset::commconfig::ReadProxyUseType("system"), useType);
        EXPECT_TRUE(sameRecord(ReadProxyInfor("PortalNetWork"), portal));
        EXPECT_TRUE(sameRecord(ReadProxyInfor("NetWork"), business));
        // Both sub-application files must hold the same two sections as the main proxy file.
        for (const std::string &file : {subAppFile, commonFile}) {
            EXPECT_TRUE(sameRecord(ReadProxyInfor("PortalNetWork", file), portal)) << file;
            EXPECT_TRUE(sameRecord(ReadProxyInfor("NetWork", file), business)) << file;
        }

        // UserConfig.ini always gets the entered proxy, its password marked.
        const paramset::platform::IniFile user(paramset::host::UserConfigFile());
        EXPECT_EQ(user.readString("NetWork", "ProxyServer", ""), "proxy.local");
        EXPECT_EQ(user.readInteger("NetWork", "ProxyPort", 0), 1081);
        EXPECT_EQ(user.readInteger("NetWork", "ProxyMode", 0), 2);
        const std::string marked = user.readString("NetWork", "ProxyPassword", "");
        // A search from position 0 that returns 0 proves that the text begins with the mark; only
        // then is decoding meaningful.
        ASSERT_EQ(marked.rfind("(*)", 0), 0u);
        EXPECT_EQ(decodeMarked(marked), "密码 pw");

        // One save makes exactly two calls: the updater is fetched, then handed the proxy.
        const std::vector<std::string> calls = testsupport::envUpdateCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0], "Get func= params=");
        // The updater follows the business record: with type 1 it receives an empty, disabled
        // proxy, and with types 0 and 2 the entered one.
        if (useType == 1) {
            EXPECT_EQ(calls[1], "SetProxy server= user= password=empty kind=0 port=80 "
                                "enabled=0 author=0");
        } else {
            EXPECT_EQ(calls[1], "SetProxy server=proxy.local user=alice password=set kind=2 "
                                "port=1081 enabled=1 author=1");
            // The recorded line says only that a password was set, so its text is checked
            // separately.
            EXPECT_EQ(testsupport::envUpdatePassword(1), "密码 pw");
        }
        // Each object obtained from the updater must have been released by the end of the save.
        EXPECT_EQ(TesselEnvUpdateLiveObjects(), 0);
        // What the host's updater keeps matches what it was handed.
        const paramset::platform::IniFile updater(testsupport::updaterProxyFile());
        // The question mark would appear if the key were missing, so for type 1 this also proves
        // that an empty server was really written.
        EXPECT_EQ(updater.readString("Proxy", "Server", "?"), useType == 1 ? "" : "proxy.local");

        // Loading again shows what was saved.
        NetConfigModel reloaded;
        // Works for all three types because loading picks the section that received the entered
        // proxy: PortalNetWork for type 1, NetWork for 0 and 2.
        reloaded.Load();
        EXPECT_EQ(reloaded.values.useType, useType);
        EXPECT_EQ(reloaded.values.proxyAddress, "proxy.local");
        EXPECT_EQ(reloaded.values.password, "密码 pw");
    }
}

TEST_F(NetConfigModelTest, APageSaveOnAFreshInstallationLeavesThePasswordToItsOwnerOnly) {
    // With this mask a file created in the ordinary way with mode 0666 would end up as 0644. A
    // result of 0600 must therefore come from the code that writes the file, not from the
    // environment of the test run.
    const mode_t oldMask = ::umask(022);
    NetConfigModel model;
    model.Load();
    enterProxy(model, 0);
    ASSERT_TRUE(model.SaveProxy().ok());
    // The host's own rewrite of proxy.ini (the use type) keeps it private.
    ASSERT_TRUE(model.SaveProxy().ok());
    ::umask(oldMask);
    // All five files a page save writes are checked, the updater's own included.
    for (const std::string &file :
         {paramset::host::ProxyIniFile(), paramset::host::UserConfigFile(),
          paramset::host::GetSubAppUserConfigFile(""),
          paramset::host::GetSubAppCommonUserConfigFile(""), testsupport::updaterProxyFile()}) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
        // The mask drops the file type and keeps the permission, set-id and sticky bits, so the
        // mode must be exactly owner read and write.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << file;
    }
}

TEST_F(NetConfigModelTest, TheDialogLeavesTheSubApplicationFilesAlone) {
    NetConfigModel model(NetConfigOptions::Dialog());
    model.Load();
    enterProxy(model, 0);
    model.values.proxyPort = "";
    ASSERT_TRUE(model.SaveProxy().ok());
    EXPECT_EQ(ReadProxyInfor("NetWork").port, 80); // an empty port collects as 80 here
    // The page writes these sections in both files; with the dialog's options they must not even
    // be created.
    EXPECT_FALSE(paramset::platform::IniFile(paramset::host::GetSubAppUserConfigFile(""))
                     .hasSection("NetWork"));
    EXPECT_FALSE(paramset::platform::IniFile(paramset::host::GetSubAppCommonUserConfigFile(""))
                     .hasSection("NetWork"));
    // The updater is still told about the proxy, once, as with the page.
    EXPECT_EQ(testsupport::envUpdateProxyCalls().size(), 1u);
}

TEST_F(NetConfigModelTest, ChecksFailInTheirOrderWithTheirFieldAndMessage) {
    using Edit = std::function<void(NetConfigModel &)>;
    // Each case starts from valid values and spoils one or more. Where two are spoiled, the
    // expected field is the one checked first, and this fixes the order of the checks.
    struct Case {
        const char *what;
        Edit edit;
        NetField field;
        std::string message;
    } cases[] = {
        {"no update server",
         [](auto &m) {
             // The port is invalid too, yet the address is reported, so it is checked before the
             // port.
             m.values.updateServer = "";
             m.values.updatePort = "x";
         },
         NetField::UpdateServer, "更新服务器地址不能为空！"},
        {"update port too large", [](auto &m) { m.values.updatePort = "65536"; },
         NetField::UpdatePort, "服务器端口号不能大于65535！"},
        {"update port empty", [](auto &m) { m.values.updatePort = ""; }, NetField::UpdatePort,
         "更新服务器端口不能为空！"},
        {"line break in the update server", [](auto &m) { m.values.updateServer = "a\nb"; },
         NetField::UpdateServer, "更新服务器地址不能包含换行符！"},
        {"no proxy address",
         [](auto &m) {
             // Blanks alone count as an empty address, and the address is reported ahead of the
             // oversized port.
             m.values.proxyAddress = "  ";
             m.values.proxyPort = "99999";
         },
         NetField::ProxyAddress, "代理服务器地址不能为空！"},
        {"proxy port too large",
         [](auto &m) {
             // The port is reported although the user is empty as well.
             m.values.proxyPort = "65536";
             m.values.user = "";
         },
         NetField::ProxyPort, "代理服务器端口号不能大于65535！"},
        {"proxy port empty", [](auto &m) { m.values.proxyPort = ""; }, NetField::ProxyPort,
         "代理服务器端口不能为空！"},
        {"no user",
         [](auto &m) {
             // The user is reported ahead of the empty password.
             m.values.user = std::string(" "); // assigning the literal trips GCC 12 -O3
             m.values.password = "";
         },
         NetField::ProxyUser, "请选择用户名！"},
        {"no password", [](auto &m) { m.values.password = "  "; }, NetField::ProxyPassword,
         "密码不能为空！"},
        {"line break in the user", [](auto &m) { m.values.user = "al\r\nice"; },
         NetField::ProxyUser, "用户名不能包含换行符！"},
        {"password beyond its marked form",
         [](auto &m) { m.values.password = std::string(150, 'p'); }, NetField::ProxyPassword,
         "代理服务器密码太长，请输入较短的密码！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NetConfigModel model;
        // Nothing is loaded here, so a valid update server is typed in. Without it the proxy cases
        // would already stop at the update server's checks.
        model.values.updateServer = "update.local";
        model.values.updatePort = "8001";
        enterProxy(model, 0);
        c.edit(model);
        paramset::settings::NetSaveResult saved = model.SaveNetConfig();
        // Both flags are false when a check refuses the values. A store that cannot be written
        // also leaves saved false, but then checksPassed is true.
        EXPECT_FALSE(saved.saved);
        EXPECT_FALSE(saved.checksPassed);
        EXPECT_EQ(saved.check.field, c.field);
        EXPECT_EQ(saved.check.message, c.message);
    }
    // Nothing of any failed save was written.
    EXPECT_FALSE(inst.exists("sysdrive/VelMora/common/proxy.ini"));
    // Not even the updater was fetched, so the checks come before the first step of saving.
    EXPECT_TRUE(testsupport::envUpdateCalls().empty());

    // With the proxy off only what every store must hold is checked; the
    // dialog words the user and password messages in ASCII.
    NetConfigModel off;
    // A switched-off proxy may lack its port and user, but its address is still checked for line
    // breaks, since a value in an INI file must fit on one line.
    enterProxy(off, 0);
    off.values.useProxy = false;
    off.values.proxyPort = "";
    off.values.user = "";
    EXPECT_TRUE(off.CheckProxy().ok());
    off.values.proxyAddress = "a\nb";
    EXPECT_EQ(off.CheckProxy().field, NetField::ProxyAddress);
    // The longest password the host reads back whole passes.
    NetConfigModel longest;
    enterProxy(longest, 0);
    // The limit counts bytes of plain text, and each p is one byte. Exactly the limit passes and
    // one byte more fails.
    longest.values.password = std::string(paramset::commconfig::MaxMarkedPlainBytes(), 'p');
    EXPECT_TRUE(longest.CheckProxy().ok());
    longest.values.password += "p";
    EXPECT_EQ(longest.CheckProxy().field, NetField::ProxyPassword);

    NetConfigModel dialog(NetConfigOptions::Dialog());
    enterProxy(dialog, 0);
    dialog.values.user = "";
    // The dialog ends this message with an ASCII exclamation mark, the page with a full-width one.
    EXPECT_EQ(dialog.CheckProxy().message, "请选择用户名!");
    dialog.values.updateServer = "u";
    dialog.values.updatePort = "70000";
    // For the same mistake the page says only server port, while the dialog names the update
    // server.
    EXPECT_EQ(dialog.CheckUpdateServer().message, "更新服务器端口号不能大于65535！");
}

// 65535 is the last port: it passes both checks, and one more fails them.
TEST_F(NetConfigModelTest, PortsFromZeroTo65535PassTheUpdateAndProxyChecks) {
    struct Case {
        const char *port;
        bool passes;
    } cases[] = {{"0", true}, {"65535", true}, {" 65535 ", true}, {"65536", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        NetConfigModel model;
        model.values.updateServer = "update.local";
        // Port 0 is accepted and surrounding blanks do not matter. Each value goes through the
        // update check first and then replaces the valid proxy port 1081.
        model.values.updatePort = c.port;
        enterProxy(model, 0);
        EXPECT_EQ(model.CheckUpdateServer().ok(), c.passes);
        model.values.proxyPort = c.port;
        EXPECT_EQ(model.CheckProxy().ok(), c.passes);
        // A port within range comes back exactly as typed, blanks included; 65536 becomes 65535.
        EXPECT_EQ(NetConfigModel::clampPort(c.port), c.passes ? c.port : "65535");
    }
}

TEST_F(NetConfigModelTest, KindChangesResetThePortAndAddressAndSocks4HasNoAuthentication) {
    // The stored mode 2 becomes the loaded kind, which every applyKindChange() call below is
    // measured against.
    TProxyInfor stored;
    stored.enable = true;
    stored.mode = 2;
    stored.server = "socks.local";
    stored.port = 1090;
    paramset::commconfig::WriteProxyInfor(stored, "NetWork");
    NetConfigModel model;
    model.LoadProxy();
    EXPECT_FALSE(model.applyKindChange()); // still the loaded kind
    EXPECT_EQ(model.values.proxyPort, "1090");
    // A kind other than the loaded one brings its own default port, 8080 here, and clears the
    // address, because the old ones belonged to another proxy kind.
    model.values.kind = 0;
    EXPECT_TRUE(model.applyKindChange());
    EXPECT_EQ(model.values.proxyPort, "8080");
    EXPECT_EQ(model.values.proxyAddress, "");
    EXPECT_TRUE(model.authorAllowed());
    // Kind 1 defaults to port 1080 and does not allow authentication.
    model.values.kind = 1;
    model.values.proxyAddress = "typed";
    EXPECT_TRUE(model.applyKindChange());
    EXPECT_EQ(model.values.proxyPort, "1080");
    EXPECT_EQ(model.values.proxyAddress, "");
    EXPECT_FALSE(model.authorAllowed());
    // The comparison is with the loaded kind, not the one chosen last. Going from 1 to 2 is a
    // change on the page, but 2 is what was loaded, so the typed address stays.
    model.values.kind = 2;
    model.values.proxyAddress = "typed";
    EXPECT_FALSE(model.applyKindChange()); // back to the loaded kind: nothing changes
    EXPECT_EQ(model.values.proxyAddress, "typed");
    EXPECT_TRUE(model.authorAllowed());
    // With the proxy off authentication is not allowed, even for a kind that supports it.
    model.values.useProxy = false;
    EXPECT_FALSE(model.authorAllowed());

    EXPECT_EQ(NetConfigModel::clampPort("70000"), "65535");
    EXPECT_EQ(NetConfigModel::clampPort("65535"), "65535");
    // This number does not fit in 32 bits and must still be clamped instead of wrapping around to
    // a small port. An empty text stays empty and does not become 0.
    EXPECT_EQ(NetConfigModel::clampPort("99999999999"), "65535");
    EXPECT_EQ(NetConfigModel::clampPort(""), "");
}

// The installation's password key changed since proxy.ini was written: the
// page shows the password empty, and a save that leaves it so must not clear
// the one UserConfig.ini still holds (its marked form needs no key).
TEST_F(NetConfigModelTest, AnUnreadablePasswordLeftAloneKeepsUserConfigsStoredPassword) {
    // Reads the bytes as they stand in the file, without decoding, so that a password which was
    // merely encrypted again would not pass as untouched. The result can also say that the key is
    // missing.
    const auto storedPassword = [](const std::string &file, const char *section) {
        return paramset::platform::IniFile(file).storedBytes(section, "ProxyPassword");
    };
    // An empty password field has two meanings. After a key change it was never readable, so the
    // stored one is kept; when the page did show secret, emptying the field is a real deletion. A
    // newly typed password replaces the stored one either way.
    struct Case {
        bool keyChanged; // proxy.ini's password no longer decrypts
        std::string typed;
        bool userConfigKept;
        std::string userConfigNow; // the password UserConfig.ini holds when not kept
    } cases[] = {{true, "", true, ""}, {true, "new pw", false, "new pw"}, {false, "", false, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed + (c.keyChanged ? " after a key change" : " readable"));
        // Set again on each pass, because the case before may have left the new key behind.
        inst.setSysConfig("SysCofig", "ProxyPasswordKey", "old key 0123456");
        TProxyInfor stored;
        stored.enable = true;
        stored.server = "proxy.local";
        stored.port = 3128;
        stored.author = true;
        stored.user = "alice";
        stored.password = "secret";
        // Use type 0 makes Load() read the NetWork section written next. The same password then
        // goes into both proxy.ini and UserConfig.ini.
        paramset::commconfig::WriteProxyUseType(0, "system");
        paramset::commconfig::WriteProxyInfor(stored, "NetWork");
        paramset::commconfig::WriteUserConfigNetWork(stored);
        if (c.keyChanged)
            inst.setSysConfig("SysCofig", "ProxyPasswordKey", "new key 6543210");
        const std::string proxyIni = paramset::host::ProxyIniFile();
        const std::string userConfig = paramset::host::UserConfigFile();
        // Taken after the key change and before the save, so any difference found later was made
        // by the save.
        const auto proxyBefore = storedPassword(proxyIni, "NetWork");
        const auto userBefore = storedPassword(userConfig, "NetWork");
        ASSERT_TRUE(userBefore && !userBefore->empty());

        NetConfigModel model;
        model.Load();
        EXPECT_EQ(model.values.password, c.keyChanged ? "" : "secret");
        model.values.password = c.typed;
        // A changed port proves that the save did rewrite the file, so a password that stays the
        // same was kept on purpose and not because nothing was written.
        model.values.proxyPort = "3129";
        // Called directly because SaveNetConfig() checks first and would refuse an empty password
        // while authentication is on.
        ASSERT_TRUE(model.SaveProxy().ok());

        const paramset::platform::IniFile user(userConfig);
        EXPECT_EQ(user.readInteger("NetWork", "ProxyPort", 0), 3129);
        if (c.userConfigKept) {
            EXPECT_EQ(storedPassword(userConfig, "NetWork"), userBefore);
            EXPECT_EQ(decodeMarked(*userBefore), "secret");
            // The bytes in proxy.ini that no longer decrypt are also left as they were, not
            // replaced by an empty password.
            EXPECT_EQ(storedPassword(proxyIni, "NetWork"), proxyBefore);
        } else if (c.userConfigNow.empty()) {
            // The key must be present with an empty value; a missing key would not compare equal.
            EXPECT_EQ(storedPassword(userConfig, "NetWork"), std::string());
        } else {
            EXPECT_EQ(decodeMarked(*storedPassword(userConfig, "NetWork")), c.userConfigNow);
            // The new password also reads back from proxy.ini, so it was encrypted with the key in
            // force now.
            EXPECT_EQ(ReadProxyInfor("NetWork").password, c.userConfigNow);
        }
    }
}

TEST_F(NetConfigModelTest, TestRequestsFollowTheModeAndTheUseType) {
    NetConfigModel page;
    page.values.useProxy = true;
    page.values.proxyAddress = " p.local ";
    // An empty port is taken as 80 when the request is built, as the proxy request below shows.
    page.values.proxyPort = "";
    page.values.useType = 2;
    const auto update = page.testServerInfo("http://u.local", 8001, "update");
    EXPECT_EQ(update.Address, "u.local");
    EXPECT_EQ(update.Port, "8001");
    EXPECT_FALSE(update.Proxy.enable); // system management goes direct
    // This request tests the proxy itself, so it goes through it although type 2 sends system
    // management direct. The address keeps its scheme.
    const auto proxy = page.testServerInfo("HTTP://t.local", 80, "proxy");
    EXPECT_EQ(proxy.Address, "HTTP://t.local");
    EXPECT_TRUE(proxy.Proxy.enable);
    EXPECT_EQ(proxy.Proxy.server, "p.local");
    EXPECT_EQ(proxy.Proxy.port, 80);
    EXPECT_EQ(proxy.Path, "");

    NetConfigModel dialog(NetConfigOptions::Dialog());
    // The dialog passes the address of an update request on unchanged, where the page strips the
    // scheme.
    EXPECT_EQ(dialog.testServerInfo("http://u.local", 1, "update").Address, "http://u.local");
    // The page names the update server only for an update test and otherwise speaks of a server in
    // general; the dialog has its own wording for the same empty kind.
    EXPECT_EQ(page.testServerTexts("update").failure, "更新服务器通讯测试失败！");
    EXPECT_EQ(page.testServerTexts("").success, "服务器通讯测试成功");
    EXPECT_EQ(dialog.testServerTexts("").failure, "升级服务器通讯测试失败！");
}

TEST_F(NetConfigModelTest, SavingTheUpdateServerWritesTheUserSettingsAndAnEditableFile) {
    // The readonly value 0 is needed for the save to change the communication file as well as the
    // user settings.
    inst.writeFile("MainCommunication.ncc",
                   mainCommunication("<EXT><ITEM name=\"readonly\" value=\"0\"/></EXT>"));
    NetConfigModel model;
    model.Load();
    model.values.updateServer = " 10.9.9.9 ";
    model.values.updatePort = "9001";
    ASSERT_TRUE(model.SaveNetConfig().saved);
    // The user settings receive the address without the blanks typed around it.
    EXPECT_EQ(paramset::host::GetUserConfigParam("AUTHCOMMUNICATION", "ip", ""), "10.9.9.9");
    NetConfigModel reloaded;
    reloaded.LoadUpdateServers();
    // The new address and port are read back at the front of the list, although loading had
    // selected the second server.
    EXPECT_EQ(reloaded.updateServers().front().address, "10.9.9.9");
    EXPECT_EQ(reloaded.updateServers().front().port, 9001);
}

// The installation's folder, or the updater's, read-only to a user for whom
// modes count (run as root, the save runs as nobody): the store that cannot
// be written is named with the system's cause, every other is still written.
TEST_F(NetConfigModelTest, AStoreThatCannotBeWrittenIsNamedAndTheOthersAreStillWritten) {
    namespace fs = std::filesystem;
    // The file must be editable, or the save would not try to write it and the first case could
    // not fail.
    inst.writeFile("MainCommunication.ncc",
                   mainCommunication("<EXT><ITEM name=\"readonly\" value=\"0\"/></EXT>"));
    for (const char *folder : {"AppComs/Main", "AppComs/Update"})
        fs::create_directories(inst.path(folder));
    const std::string updater = testsupport::updaterProxyFile();
    // An empty folder name means the installation folder itself. The failed store is reported by
    // path for a file and by the name UpdaterProxy for the updater. The message is only the
    // expected beginning, since the system's cause follows it.
    struct Case {
        const char *readOnly; // relative to the installation
        std::string failed;
        std::string message;
    } cases[] = {
        {"", paramset::host::MainCommunicationFile(),
         "升级服务器文件[" + paramset::host::MainCommunicationFile() + "]保存失败：cannot write "},
        {"AppComs/Update", "UpdaterProxy", "升级程序的代理设置保存失败：cannot write " + updater},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failed);
        const std::string original = inst.readFile("MainCommunication.ncc");
        // Removed so that the second case can prove, by its absence, that the updater's file was
        // not written.
        fs::remove(updater);
        for (const auto &entry : fs::recursive_directory_iterator(inst.home()))
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms::all);
        // All folders are opened first, so that the one closed next is the only folder that
        // refuses a write.
        fs::permissions(inst.home(), fs::perms::all);
        // Read and execute without write: the folder can still be listed and entered, so loading
        // works, but no file can be created or replaced in it.
        fs::permissions(inst.path(c.readOnly), fs::perms::owner_read | fs::perms::owner_exec |
                                                   fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
        // The function returns a text naming the first problem, or an empty one. It is asserted
        // only after the permissions are restored, so a failure cannot leave the folder closed.
        const std::string problem = testsupport::runUnprivileged([&]() -> std::string {
            NetConfigModel model;
            model.Load();
            model.values.updateServer = "10.9.9.9";
            enterProxy(model, 0);
            const auto result = model.SaveNetConfig();
            // The values themselves are valid, so the checks must pass and only the writing may
            // fail.
            if (result.saved || !result.checksPassed)
                return "the save says it saved";
            if (result.write.failed != c.failed)
                return "failed: " + result.write.failed;
            if (result.write.message.rfind(c.message, 0) != 0 ||
                result.write.message.find("Permission denied") == std::string::npos)
                return "message: " + result.write.message;
            // One failing store must not stop the others; the proxy is read back to prove it.
            if (ReadProxyInfor("NetWork").server != "proxy.local")
                return "the proxy was not saved";
            return {};
        });
        // The owner needs write access again for the next case.
        fs::permissions(inst.path(c.readOnly), fs::perms::owner_all);
        EXPECT_EQ(problem, "");
        if (*c.readOnly == '\0')
            EXPECT_EQ(inst.readFile("MainCommunication.ncc"), original);
        else
            EXPECT_FALSE(fs::exists(updater));
    }
}

} // namespace

namespace {

// The line beside a failed test: the system's text first and unchanged.
TEST(TestFailureLine, SaysTheSystemsTextThenTheCauseTheTimeTakenAndTheClock) {
    using paramset::connectivity::ConnectionTest;
    using namespace std::chrono_literals;
    // The time is given in microseconds and shown in milliseconds with one decimal: 16100 gives
    // 16.1 and 250 gives 0.2. The second flag marks a time-out, which supplies its own words when
    // the system's text is empty. Without the flag an empty text adds nothing, an empty cause
    // leaves out the brackets, and an empty clock leaves out the comma.
    struct Case {
        ConnectionTest test;
        std::string clock, line;
    } cases[] = {
        {{false, false, "需要ssl验证", "the server or the proxy answered HTTP 401", 16100us, 0us},
         "07:02:52",
         "代理服务器通讯测试失败！ 需要ssl验证（the server or the proxy answered HTTP 401） 用时 "
         "16.1 ms，07:02:52"},
        // A time-out of the caller: the system's word for it, the wait it gave.
        {{false, true, "", "no result within 5000 ms", 5000400us, 0us},
         "23:59:59",
         "代理服务器通讯测试失败！ 网络连接异常（no result within 5000 ms） 用时 5000.4 "
         "ms，23:59:59"},
        {{false, false, "", "", 250us, 0us}, "", "代理服务器通讯测试失败！ 用时 0.2 ms"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paramset::settings::TestFailureLine("代理服务器通讯测试失败！", c.test, c.clock),
                  c.line);
}

} // namespace
