// netconfigmodel.h: the update server and the proxy as the network settings
// page and the compact network dialog edit them: load from the stores, the
// use-type table, the checks in their order, and the save to every store.
//
// Both windows share this model; the dialog's few differences are options.
// The window binds its controls to `values`, runs the rules below from its
// handlers, and shows the messages the checks return.
#pragma once

#include "settings/businessservers.h"
#include "settings/result.h"

#include "commconfig/proxyinfor.h"
#include "connectivity/serverconnection.h"
#include "connectivity/serverinfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace paramset::settings {

// The field a check found wrong; the window maps it to its control, and to
// the tree node or tab that shows it.
enum class NetField {
    None,
    UpdateServer,
    UpdatePort,
    ProxyAddress,
    ProxyPort,
    ProxyUser,
    ProxyPassword
};

// What the compact dialog does differently from the full page.
struct NetConfigOptions {
    std::string updatePortTooLarge = "服务器端口号不能大于65535！";
    std::string proxyUserEmpty = "请选择用户名！";
    std::string proxyPasswordEmpty = "密码不能为空！";
    // The use-mode list is the user setting "proxystr", not the system one.
    bool useModesFromUserSettings = false;
    // A proxy port that is not a number collects as 80 (the page keeps the
    // port it loaded).
    bool collectPortDefaultsTo80 = false;
    // The sub-application's and the common user configuration files get the
    // proxy too.
    bool writeSubAppConfigFiles = true;
    // A leading "http://" of the update server is removed before a test.
    bool stripHttpPrefix = true;
    // The update test's failure text.
    std::string updateTestFailure = "更新服务器通讯测试失败！";
    // Tests of any mode but "proxy" report as the update test (no third set
    // of texts).
    bool onlyUpdateAndProxyTexts = false;

    static NetConfigOptions Page();
    static NetConfigOptions Dialog();
};

// One server of the update communication.
struct UpdateServerEntry {
    std::string address; // SERVERIP
    int32_t port = 0;    // PORT
    std::string action;  // SERVERACTION
};

// The fields as the window shows them; texts as typed.
struct NetConfigValues {
    std::string updateServer;
    std::string updatePort = "0";
    bool useProxy = false;
    int32_t useType = 0; // index of the use mode: "ProxyUseType"
    int32_t kind = 0;    // 0 HTTP, 1 SOCKS4, 2 SOCKS5
    std::string proxyAddress;
    std::string proxyPort = "0";
    bool author = false;
    std::string user;
    std::string password;

    bool operator==(const NetConfigValues &) const = default;
};

// The texts a connection test reports.
struct TestTexts {
    std::string success;
    std::string failure;
};

// What a window shows beside a failed test's message box: the system's
// text exactly, then what lay beneath the failure and how long the test
// took, as the command line's test-server says them, and `clock`, the time
// of day the test ended.
std::string TestFailureLine(const std::string &failureText,
                            const connectivity::ConnectionTest &test, const std::string &clock);

// What SaveNetConfig answers: a failed check (nothing written), or the
// writes that failed after the checks passed: the first in `failed`, every
// one's text in `message`, one a line.
struct NetSaveResult {
    bool saved = false;
    bool checksPassed = true;
    CheckResult<NetField> check;
    SaveResult write;
};

class NetConfigModel {
public:
    explicit NetConfigModel(NetConfigOptions options = NetConfigOptions::Page());

    const NetConfigOptions &options() const { return options_; }

    // LoadUpdateServers, then LoadProxy.
    void Load();
    // The servers of "AUTHCOMMUNICATION" in the main communication file; the
    // last one selected.
    void LoadUpdateServers();
    // The use modes, the use type and the proxy record of its section.
    void LoadProxy();

    const std::vector<UpdateServerEntry> &updateServers() const { return updateServers_; }
    // The index selected at load, -1 for none.
    int32_t selectedUpdateServer() const { return selectedUpdateServer_; }
    bool updateReadOnly() const { return updateReadOnly_; }
    const std::string &updateServerName() const { return updateServerName_; }
    const std::vector<std::string> &useModes() const { return useModes_; }
    // The record as loaded; after a save, as saved.
    const commconfig::TProxyInfor &proxyInfo() const { return proxyInfo_; }

    // The user picked update server `index`, or typed free text (-1).
    void UpdateServerChange(int32_t index);

    // Either list changed: while the chosen kind differs from the loaded one,
    // the port becomes 8080 (HTTP) or 1080 (SOCKS) and the address empty.
    // True when it reset them.
    bool applyKindChange();
    // SOCKS4 has no user authentication: the check box is usable only with
    // the proxy on and another kind.
    bool authorAllowed() const;
    // The user name and password are usable.
    bool credentialsAllowed() const { return authorAllowed() && values.author; }
    // Leaving a port field: a number above 65535 becomes "65535".
    static std::string clampPort(const std::string &text);

    // The first failing field and its message; ok() when all pass.
    CheckResult<NetField> CheckUpdateServer() const;
    CheckResult<NetField> CheckProxy() const;

    commconfig::TProxyInfor CollectProxy() const;
    // The proxy a test goes through, from the fields as they are now.
    commconfig::TProxyInfor testProxy() const;
    // The request of a test of `mode` ("update", "proxy" or another).
    connectivity::TServerInfo testServerInfo(const std::string &address, int32_t port,
                                             const std::string &mode) const;
    // The request of a business row's test: the row as shown, through the
    // proxy unless the use type keeps the business systems off it.
    connectivity::TServerInfo businessTestServerInfo(const BusinessRowServer &row) const;
    TestTexts testServerTexts(const std::string &mode) const;
    // The proxy test's target from the installation settings.
    static std::string proxyTestAddress();
    static int32_t proxyTestPort();

    // The update server: user settings and the main communication file.
    SaveResult SaveUpdateServer() const;
    // The proxy, per the use type, to every file of the proxy store in one
    // step (a failure names the file and changes none of them), then to the
    // host's updater, whose failure is told when the host says it.
    SaveResult SaveProxy();
    // Checks, then the update server and the proxy, each whatever the
    // other's outcome.
    NetSaveResult SaveNetConfig();

    NetConfigValues values;

private:
    // The checks of texts that every store must be able to hold.
    CheckResult<NetField> CheckStoredTexts() const;

    NetConfigOptions options_;
    std::vector<UpdateServerEntry> updateServers_;
    int32_t selectedUpdateServer_ = -1;
    bool updateReadOnly_ = true;
    std::string updateServerName_;
    std::vector<std::string> useModes_;
    commconfig::TProxyInfor proxyInfo_;
    // The proxy.ini section proxyInfo_ came from; empty for the default record.
    std::string proxySection_;
};

// The use modes of a "proxystr" text: every "|" and line break ends one.
std::vector<std::string> splitUseModes(const std::string &text);

// A port field as a number: nothing for an empty or non-numeric text.
std::optional<int32_t> portNumber(const std::string &text);

// The problem of a text that a settings file must hold: a line break, or a
// character without a code page 936 form. Empty when there is none.
std::string storedTextProblem(const std::string &text, const std::string &caption);

} // namespace paramset::settings
