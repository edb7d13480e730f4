// The business-server model: rows from the host's entries, pending changes,
// and where applying one writes: the entry in memory and the user copy of
// the communication file, or the user settings for a read-only one.
#include "support/commfiles.h"
#include "support/installation.h"

#include "settings/businessservers.h"
#include "settings/netconfigmodel.h"

#include "commconfig/subappinit.h"
#include "host/hostlib.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace {

using paramset::settings::BusinessRowServer;
using paramset::settings::BusinessServerModel;
using paramset::settings::kPortField;
using paramset::settings::kServerIpField;
using paramset::settings::NetConfigModel;
using paramset::settings::TCommuniDisplay;
using testsupport::commFileXml;
using testsupport::communicationXml;
using testsupport::serverXml;
using testsupport::TempInstallation;

// Seven communications; the second has no server and is no row, so six rows.
const std::string kFile = commFileXml(
    communicationXml("TS1", "申报服务器", serverXml("10.0.0.1", 8101, "a"), false) +
    communicationXml("TSEMPTY", "空", "", false) +
    communicationXml("TS2", "统一服务器",
                     serverXml("10.0.0.2", 8201, "b1") + serverXml("10.0.0.3", 8202, "b2"), true) +
    communicationXml("TS3", "", serverXml("10.0.0.4", 8301, "c"), false) +
    communicationXml("TS4", "只读服务器", serverXml("10.0.0.5", 8401, "d"), true) +
    communicationXml("TS5", "五", serverXml("10.0.0.6", 8501, "e"), false) +
    communicationXml("TS6", "六", serverXml("10.0.0.7", 8601, "f"), false));

class BusinessServers : public ::testing::Test {
protected:
    BusinessServers() {
        inst.addSubApp({"TS", "测试", "apps/TS/", "TS.ncc", "", 0, true});
        // The file has to exist before the load below, which reads the communications into the
        // sub-application's entries.
        inst.writeFile("apps/TS/TS.ncc", kFile);
        std::string message;
        paramset::commconfig::LoadSubAppCommunication(*paramset::host::GetpSubAppInfo("TS"),
                                                      message);
        // An empty message means the load reported no problem; without this check a bad file would
        // surface later as missing rows.
        EXPECT_EQ(message, "");
    }

    // Path relative to the temporary installation. It mirrors the installed path below the user's
    // folder, so the two copies can be compared.
    std::string userCopy() const { return "users/default/apps/TS/TS.ncc"; }

    TempInstallation inst;
};

TEST_F(BusinessServers, RowsAreTheCommunicationsWithServersInRecordOrder) {
    ASSERT_TRUE(paramset::host::SetUserConfigParam("TS2", "ip", "10.0.0.3"));
    const auto displays = BusinessServerModel::displays("TS");
    ASSERT_EQ(displays.size(), 6u);
    EXPECT_EQ(displays[0].caption, "申报服务器");
    EXPECT_FALSE(displays[0].readOnly);
    EXPECT_EQ(displays[1].caption, "统一服务器");
    EXPECT_TRUE(displays[1].readOnly);
    EXPECT_EQ(displays[1].serverCount, 2);
    ASSERT_EQ(displays[1].servers.size(), 2u);
    EXPECT_EQ(displays[1].servers[1].address, "10.0.0.3");
    EXPECT_EQ(displays[1].servers[1].port, 8202);
    EXPECT_EQ(displays[1].servers[1].action, "b2");
    EXPECT_EQ(displays[1].userAddress, "10.0.0.3");
    EXPECT_EQ(displays[2].caption, "");
    EXPECT_TRUE(BusinessServerModel::displays("NONE").empty());

    struct Case {
        int row;
        const char *kind;
        std::string value;
    } cases[] = {{1, kServerIpField, "10.0.0.1"},
                 {1, kPortField, "8101"},
                 {2, kServerIpField, ""} /* read-only */,
                 {3, kPortField, "8301"},
                 {6, kServerIpField, "10.0.0.7"},
                 {7, kServerIpField, ""},
                 {0, kPortField, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(BusinessServerModel::StoredServerValue("TS", c.row, c.kind), c.value)
            << c.row << c.kind;
}

TEST_F(BusinessServers, PendingChangesFollowTheEditsAndStayWhenEditedBack) {
    BusinessServerModel model;
    model.fieldEdited("TS", 1, kPortField, " 8101 "); // as stored: no change
    EXPECT_TRUE(model.NetModifies().empty());
    model.fieldEdited("TS", 1, kPortField, "9101 ");
    model.fieldEdited("TS", 3, kServerIpField, "host3");
    ASSERT_EQ(model.NetModifies().size(), 2u);
    EXPECT_EQ(model.NetModifies()[0].value, "9101");
    model.fieldEdited("TS", 1, kPortField, "8101"); // back to the stored value
    ASSERT_EQ(model.NetModifies().size(), 2u);
    ASSERT_NE(model.find("TS", 1, kPortField), nullptr);
    EXPECT_EQ(model.find("TS", 1, kPortField)->value, "8101");
    EXPECT_EQ(model.find("TS", 1, kServerIpField), nullptr);
}

TEST_F(BusinessServers, ApplyingWritesTheUserCopyAndLeavesTheInstallationCopy) {
    BusinessServerModel model;
    model.fieldEdited("TS", 1, kServerIpField, "10.1.1.1");
    model.fieldEdited("TS", 3, kPortField, "9301");
    model.fieldEdited("TS", 2, kServerIpField, "10.0.0.3"); // read-only: user settings
    model.fieldEdited("TS", 2, kPortField, "8202");
    ASSERT_TRUE(model.checkNetModifies().ok());
    ASSERT_TRUE(model.applyAll().ok());

    EXPECT_EQ(inst.readFile("apps/TS/TS.ncc"), kFile);
    std::string expected = kFile;
    expected.replace(expected.find("10.0.0.1"), 8, "10.1.1.1");
    expected.replace(expected.find("8301"), 4, "9301");
    EXPECT_EQ(inst.readFile(userCopy()), expected);
    EXPECT_EQ(paramset::host::GetUserConfigParam("TS2", "ip", ""), "10.0.0.3");
    EXPECT_EQ(paramset::host::GetUserConfigParam("TS2", "port", ""), "8202");
    // The host's entries changed too: a second page sees the new values.
    EXPECT_EQ(BusinessServerModel::StoredServerValue("TS", 1, kServerIpField), "10.1.1.1");
    EXPECT_EQ(BusinessServerModel::StoredServerValue("TS", 3, kPortField), "9301");

    // Applied again (a second save), the same values are written.
    ASSERT_TRUE(model.applyAll().ok());
    EXPECT_EQ(inst.readFile(userCopy()), expected);
    EXPECT_EQ(inst.readFile("apps/TS/TS.ncc"), kFile);
}

// Two processes save different rows of the same sub-application at once,
// round after round: the user copy keeps both changes every time.
TEST_F(BusinessServers, TwoProcessesSavingAtOnceBothKeepTheirChange) {
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds; ++round) {
        const std::string first = "10.1." + std::to_string(round) + ".1";
        const std::string third = "10.3." + std::to_string(round) + ".3";
        // Both children block on the pipe until the parent closes it.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (const auto &[row, value] : {std::pair{1, first}, std::pair{3, third}}) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(start[1]);
                char byte;
                (void)!::read(start[0], &byte, 1);
                const bool ok =
                    BusinessServerModel::ApplyNetModify("TS", kServerIpField, row, value).ok();
                ::_exit(ok ? 0 : 1);
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ::close(start[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        const std::string saved = inst.readFile(userCopy());
        ASSERT_NE(saved.find("<SERVERIP>" + first + "</SERVERIP>"), std::string::npos)
            << "round " << round << ": row 1 lost\n"
            << saved;
        ASSERT_NE(saved.find("<SERVERIP>" + third + "</SERVERIP>"), std::string::npos)
            << "round " << round << ": row 3 lost\n"
            << saved;
    }
    EXPECT_EQ(inst.readFile("apps/TS/TS.ncc"), kFile);
}

// What a save wrote is what the next start loads: the user copy.
TEST_F(BusinessServers, ASavedServerIsWhatAHostStartedAgainLoads) {
    ASSERT_TRUE(BusinessServerModel::ApplyNetModify("TS", kServerIpField, 1, "10.9.9.9").ok());
    ASSERT_TRUE(BusinessServerModel::ApplyNetModify("TS", kPortField, 3, "9301").ok());
    for (auto load : {&paramset::commconfig::InitSubModelParameter,
                      &paramset::commconfig::ReInitAppNetConfig}) {
        inst.reopen(); // fresh records with empty communication lists
        load();
        EXPECT_EQ(BusinessServerModel::StoredServerValue("TS", 1, kServerIpField), "10.9.9.9");
        EXPECT_EQ(BusinessServerModel::StoredServerValue("TS", 3, kPortField), "9301");
        const auto displays = BusinessServerModel::displays("TS");
        ASSERT_EQ(displays.size(), 6u);
        EXPECT_EQ(displays[0].servers.front().address, "10.9.9.9");
    }
    // Without a user copy the installation's file is loaded, as before.
    std::filesystem::remove(inst.path(userCopy()));
    inst.reopen();
    paramset::commconfig::InitSubModelParameter();
    EXPECT_EQ(BusinessServerModel::StoredServerValue("TS", 1, kServerIpField), "10.0.0.1");
}

TEST_F(BusinessServers, ABadPendingValueIsFoundBeforeAnythingIsWritten) {
    BusinessServerModel model;
    model.fieldEdited("TS", 1, kServerIpField, "10.1.1.1");
    model.fieldEdited("TS", 3, kPortField, "");
    auto check = model.checkNetModifies();
    ASSERT_FALSE(check.ok());
    EXPECT_EQ(check.field->row, 3);
    EXPECT_EQ(check.message, "服务器端口不能为空！");
    EXPECT_EQ(paramset::settings::serverPortProblem("65536"), "服务器端口号不能大于65535！");
    EXPECT_EQ(paramset::settings::serverPortProblem("65535"), "");
    BusinessServerModel breaks;
    breaks.fieldEdited("TS", 1, kServerIpField, "a\nb");
    EXPECT_EQ(breaks.checkNetModifies().message, "服务器地址不能包含换行符！");
}

// What a row's test asks for, as the page and net-check both build it:
// the row as shown, and the proxy unless use type 1 keeps the business
// systems off it.
TEST_F(BusinessServers, ARowsTestGoesToTheRowAsShownThroughTheProxyItsUseTypeAllows) {
    ASSERT_TRUE(paramset::host::SetUserConfigParam("TS2", "ip", "10.0.0.3"));
    ASSERT_TRUE(paramset::host::SetUserConfigParam("TS4", "ip", "10.9.9.9"));
    BusinessServerModel business;
    business.fieldEdited("TS", 3, kServerIpField, "edited.local");
    const std::vector<TCommuniDisplay> displays = BusinessServerModel::displays("TS");
    ASSERT_GE(displays.size(), 4u);

    struct Row {
        const char *what;
        int32_t row;
        BusinessRowServer shown;
    } rows[] = {
        {"editable", 1, {"10.0.0.1", "8101", "a"}},
        // Its list offers the user's pick; the port was never picked.
        {"read-only with two servers and a user address", 2, {"10.0.0.3", "8201", "b1"}},
        {"a pending edit", 3, {"edited.local", "8301", "c"}},
        // No list, so the user address is not what the row shows.
        {"read-only with one server", 4, {"10.0.0.5", "8401", "d"}},
    };
    for (const int32_t useType : {0, 1, 2}) {
        NetConfigModel model;
        model.values.useProxy = true;
        model.values.useType = useType;
        model.values.proxyAddress = " p.local ";
        model.values.proxyPort = "3128";
        for (const Row &r : rows) {
            const BusinessRowServer shown =
                business.shownRow("TS", r.row, displays[static_cast<size_t>(r.row - 1)]);
            EXPECT_EQ(shown, r.shown) << r.what;
            const auto info = model.businessTestServerInfo(shown);
            EXPECT_EQ(info.Address, r.shown.address) << r.what;
            EXPECT_EQ(info.Port, r.shown.port) << r.what;
            EXPECT_EQ(info.Path, r.shown.action) << r.what;
            EXPECT_EQ(info.Proxy.enable, useType != 1) << r.what << " use type " << useType;
            EXPECT_EQ(info.Proxy.server, "p.local") << r.what;
            EXPECT_EQ(info.Proxy.port, 3128) << r.what;
        }
    }

    // A row offers a list of the servers it has, whatever count it claims.
    TCommuniDisplay claimsTwo;
    claimsTwo.readOnly = true;
    claimsTwo.serverCount = 2;
    claimsTwo.servers = {{"10.0.0.8", 8801, "h"}};
    claimsTwo.userAddress = "10.9.9.9";
    EXPECT_FALSE(paramset::settings::showsServerList(claimsTwo));
    EXPECT_EQ(business.shownRow("TS", 1, claimsTwo).address, "10.0.0.8");
}

} // namespace
