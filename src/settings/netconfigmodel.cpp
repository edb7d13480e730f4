#include "settings/netconfigmodel.h"

#include "commconfig/commconfigmgr.h"
#include "commconfig/proxystore.h"
#include "commconfig/updateserver.h"
#include "host/hostlib.h"
#include "host/paths.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <exception>
#include <mutex>
#include <optional>

namespace paramset::settings {

using commconfig::TProxyInfor;

namespace {

const char *const kDefaultUseModes = "系统管理与业务系统都使用代理服务器|"
                                     "系统管理使用代理服务器，业务系统不使用|"
                                     "系统管理不使用代理服务器，业务系统使用";
const char *const kUpdateCommunication = "AUTHCOMMUNICATION";
constexpr int32_t kMaxPort = 65535;

// The two client groups of the use-type table.
constexpr int32_t kPortalOnly = 1;   // system management uses the proxy, business does not
constexpr int32_t kBusinessOnly = 2; // business uses the proxy, system management does not

struct UpdateServerList {
    bool readOnly = true;
    std::vector<UpdateServerEntry> servers;
};

// The update servers a main communication file lists; none, read-only, when
// the file cannot be read or has no update communication. The network
// windows ask at every opening and the file seldom changes: it is parsed
// again only when its bytes differ from the last ones parsed.
UpdateServerList readUpdateServers(const std::string &path) {
    const std::optional<std::string> bytes = platform::readFile(path);
    if (!bytes)
        return {};
    static std::mutex lock;
    static std::string lastPath, lastBytes;
    static std::optional<UpdateServerList> last;
    const std::lock_guard<std::mutex> guard(lock);
    if (last && path == lastPath && *bytes == lastBytes)
        return *last;
    UpdateServerList list;
    commconfig::TCommuniConfigMgr manager(true);
    std::string message;
    if (manager.LoadFromMemory(*bytes, path, message, kUpdateCommunication) &&
        manager.Count() > 0) {
        const commconfig::TCommuniConfigImpl *config = manager.Items(0);
        // Only an explicit "0" makes the update server editable.
        list.readOnly = config->GetExtValue("readonly") != "0";
        for (int32_t i = 0; i < config->GetServerCount(); ++i) {
            const TCommuniServer *server = config->GetServer(i);
            list.servers.push_back({server->address, server->port, server->action});
        }
    }
    lastPath = path;
    lastBytes = *bytes;
    last = list;
    return list;
}

CheckResult<NetField> fail(NetField field, std::string message) {
    return {field, std::move(message)};
}

// Where a use type sends the entered proxy: the other group gets the
// default record.
TProxyInfor portalRecord(int32_t useType, const TProxyInfor &entered) {
    return useType == kBusinessOnly ? commconfig::DefaultProxyInfor() : entered;
}

TProxyInfor businessRecord(int32_t useType, const TProxyInfor &entered) {
    return useType == kPortalOnly ? commconfig::DefaultProxyInfor() : entered;
}

// The proxy.ini section a use type shows the proxy of; none for a type
// outside the table (the window shows the default record).
std::string shownSection(int32_t useType) {
    if (useType == 0 || useType == -1 || useType == kBusinessOnly)
        return "NetWork";
    return useType == kPortalOnly ? "PortalNetWork" : std::string();
}

// A port field holds a number from 0 to 65535; `caption` names it in the
// messages of an empty or non-numeric field.
CheckResult<NetField> checkPort(NetField field, const std::string &text, const std::string &caption,
                                const std::string &tooLarge) {
    const std::optional<int32_t> port = portNumber(text);
    if (!port)
        return fail(field,
                    caption + (platform::trimmed(text).empty() ? "不能为空！" : "必须是数字！"));
    if (*port > kMaxPort || *port < 0)
        return fail(field, tooLarge);
    return {};
}

SaveResult proxyFileFailure(const std::string &file, const std::string &why) {
    return {file, "代理服务器设置文件[" + file + "]保存失败：" + why};
}

std::string bareAddress(const std::string &address) {
    const std::string prefix = "http://";
    return address.rfind(prefix, 0) == 0 ? address.substr(prefix.size()) : address;
}

} // namespace

NetConfigOptions NetConfigOptions::Page() { return {}; }

NetConfigOptions NetConfigOptions::Dialog() {
    NetConfigOptions o;
    o.updatePortTooLarge = "更新服务器端口号不能大于65535！";
    o.proxyUserEmpty = "请选择用户名!";
    o.proxyPasswordEmpty = "密码不能为空!";
    o.useModesFromUserSettings = true;
    o.collectPortDefaultsTo80 = true;
    o.writeSubAppConfigFiles = false;
    o.stripHttpPrefix = false;
    o.updateTestFailure = "升级服务器通讯测试失败！";
    o.onlyUpdateAndProxyTexts = true;
    return o;
}

std::vector<std::string> splitUseModes(const std::string &text) {
    std::vector<std::string> modes;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '|' || c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            modes.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // A list's text ends its last line without adding an empty one.
    if (!current.empty())
        modes.push_back(current);
    return modes;
}

std::optional<int32_t> portNumber(const std::string &text) {
    const std::string digits = platform::trimmed(text);
    // Too many digits for an integer is still a number, and far too large.
    if (digits.size() > 9 && digits.find_first_not_of("0123456789") == std::string::npos)
        return kMaxPort + 1;
    return platform::parseInteger(digits);
}

std::string storedTextProblem(const std::string &text, const std::string &caption) {
    if (text.find_first_of("\r\n") != std::string::npos)
        return caption + "不能包含换行符！";
    try {
        platform::toCp936(text);
    } catch (const platform::CodecError &) {
        return caption + "包含无法保存的字符！";
    }
    return {};
}

NetConfigModel::NetConfigModel(NetConfigOptions options) : options_(std::move(options)) {}

void NetConfigModel::Load() {
    LoadUpdateServers();
    LoadProxy();
}

void NetConfigModel::LoadUpdateServers() {
    selectedUpdateServer_ = -1;
    const UpdateServerList list = readUpdateServers(host::MainCommunicationFile());
    updateReadOnly_ = list.readOnly;
    updateServers_ = list.servers;
    if (!updateServers_.empty()) {
        selectedUpdateServer_ = static_cast<int32_t>(updateServers_.size()) - 1;
        values.updateServer = updateServers_.back().address;
        UpdateServerChange(selectedUpdateServer_);
    }
}

void NetConfigModel::UpdateServerChange(int32_t index) {
    if (index >= 0 && index < static_cast<int32_t>(updateServers_.size())) {
        const UpdateServerEntry &entry = updateServers_[static_cast<size_t>(index)];
        values.updatePort = std::to_string(entry.port);
        updateServerName_ = entry.action;
    } else if (index < 0 && updateReadOnly_) {
        values.updatePort.clear();
        updateServerName_.clear();
    }
}

void NetConfigModel::LoadProxy() {
    const std::string modes =
        options_.useModesFromUserSettings
            ? host::GetUserConfigParam("SysCofig", "proxystr", kDefaultUseModes)
            : host::GetSysConfigParam("SysCofig", "proxystr", kDefaultUseModes);
    useModes_ = splitUseModes(modes);

    const int32_t useType = commconfig::ReadProxyUseType("system");
    proxySection_ = shownSection(useType);
    proxyInfo_ = proxySection_.empty() ? commconfig::DefaultProxyInfor()
                                       : commconfig::ReadProxyInfor(proxySection_);
    values.useType = useType >= 0 && useType < static_cast<int32_t>(useModes_.size()) ? useType : 0;

    values.useProxy = proxyInfo_.enable;
    values.kind = proxyInfo_.mode;
    values.proxyAddress = proxyInfo_.server;
    values.proxyPort = std::to_string(proxyInfo_.port);
    values.author = proxyInfo_.author;
    values.user = proxyInfo_.user;
    values.password = proxyInfo_.password;
}

bool NetConfigModel::applyKindChange() {
    if (values.kind == proxyInfo_.mode)
        return false;
    values.proxyPort =
        values.kind == static_cast<int32_t>(commconfig::ProxyMode::Http) ? "8080" : "1080";
    values.proxyAddress.clear();
    return true;
}

bool NetConfigModel::authorAllowed() const {
    return values.useProxy && values.kind != static_cast<int32_t>(commconfig::ProxyMode::Socks4);
}

std::string NetConfigModel::clampPort(const std::string &text) {
    const std::optional<int32_t> port = portNumber(text);
    return port && *port > kMaxPort ? std::to_string(kMaxPort) : text;
}

CheckResult<NetField> NetConfigModel::CheckUpdateServer() const {
    if (values.updateServer.empty())
        return fail(NetField::UpdateServer, "更新服务器地址不能为空！");
    if (std::string problem = storedTextProblem(values.updateServer, "更新服务器地址");
        !problem.empty())
        return fail(NetField::UpdateServer, problem);
    return checkPort(NetField::UpdatePort, values.updatePort, "更新服务器端口",
                     options_.updatePortTooLarge);
}

CheckResult<NetField> NetConfigModel::CheckProxy() const {
    if (!values.useProxy)
        return CheckStoredTexts();
    if (platform::trimmed(values.proxyAddress).empty())
        return fail(NetField::ProxyAddress, "代理服务器地址不能为空！");
    if (CheckResult<NetField> port = checkPort(NetField::ProxyPort, values.proxyPort,
                                               "代理服务器端口", "代理服务器端口号不能大于65535！");
        !port.ok())
        return port;
    if (values.author) {
        if (platform::trimmed(values.user).empty())
            return fail(NetField::ProxyUser, options_.proxyUserEmpty);
        if (platform::trimmed(values.password).empty())
            return fail(NetField::ProxyPassword, options_.proxyPasswordEmpty);
    }
    return CheckStoredTexts();
}

// Whatever the flags, every proxy field is written: each must be a text the
// settings files can hold, and the password must fit its marked form.
CheckResult<NetField> NetConfigModel::CheckStoredTexts() const {
    const std::pair<NetField, std::pair<const std::string *, const char *>> fields[] = {
        {NetField::ProxyAddress, {&values.proxyAddress, "代理服务器地址"}},
        {NetField::ProxyUser, {&values.user, "用户名"}},
        {NetField::ProxyPassword, {&values.password, "密码"}},
    };
    for (const auto &[field, text] : fields)
        if (std::string problem = storedTextProblem(*text.first, text.second); !problem.empty())
            return fail(field, problem);
    // Checked above: the password has a code page 936 form.
    if (!commconfig::PasswordFitsUserConfig(values.password))
        return fail(NetField::ProxyPassword, commconfig::kPasswordTooLongMessage);
    return {};
}

TProxyInfor NetConfigModel::CollectProxy() const {
    TProxyInfor record;
    record.enable = values.useProxy;
    record.mode = static_cast<uint8_t>(values.kind);
    record.server = platform::trimmed(values.proxyAddress);
    // An unused proxy's port may be left empty; the record keeps a port.
    const std::optional<int32_t> port = portNumber(values.proxyPort);
    record.port = port ? *port : options_.collectPortDefaultsTo80 ? 80 : proxyInfo_.port;
    record.author = values.author;
    record.user = platform::trimmed(values.user);
    record.password = values.password;
    return record;
}

TProxyInfor NetConfigModel::testProxy() const {
    TProxyInfor proxy;
    proxy.enable = values.useProxy;
    proxy.mode = static_cast<uint8_t>(values.kind);
    proxy.server = platform::trimmed(values.proxyAddress);
    proxy.port = portNumber(values.proxyPort).value_or(80);
    proxy.author = values.author;
    proxy.user = values.user;
    proxy.password = values.password;
    return proxy;
}

connectivity::TServerInfo NetConfigModel::testServerInfo(const std::string &address, int32_t port,
                                                         const std::string &mode) const {
    connectivity::TServerInfo info;
    info.Address = options_.stripHttpPrefix ? bareAddress(address) : address;
    info.Port = std::to_string(port);
    info.Proxy = testProxy();
    if (mode != "proxy") {
        info.Path = updateServerName_;
        // System management does not use the proxy under this use type.
        if (info.Proxy.enable && values.useType == kBusinessOnly)
            info.Proxy.enable = false;
    }
    return info;
}

connectivity::TServerInfo
NetConfigModel::businessTestServerInfo(const BusinessRowServer &row) const {
    connectivity::TServerInfo info;
    info.Address = row.address;
    info.Port = row.port;
    info.Path = row.action;
    info.Proxy = testProxy();
    if (info.Proxy.enable && values.useType == kPortalOnly)
        info.Proxy.enable = false;
    return info;
}

std::string TestFailureLine(const std::string &failureText,
                            const connectivity::ConnectionTest &test, const std::string &clock) {
    // A time-out of the caller has no message of the worker's: the
    // system's word for it is the one the test-server command prints.
    const std::string message = test.TimedOut ? std::string("网络连接异常") : test.TestMessage;
    std::string line = failureText;
    if (!message.empty())
        line += " " + message;
    if (!test.Cause.empty())
        line += "（" + test.Cause + "）";
    line += " 用时 " + connectivity::ElapsedText(test.Elapsed);
    if (!clock.empty())
        line += "，" + clock;
    return line;
}

TestTexts NetConfigModel::testServerTexts(const std::string &mode) const {
    if (mode == "proxy")
        return {"代理服务器通讯测试成功！", "代理服务器通讯测试失败！"};
    if (mode == "update" || options_.onlyUpdateAndProxyTexts)
        return {"升级服务器通讯测试成功！", options_.updateTestFailure};
    return {"服务器通讯测试成功", "服务器通讯测试失败！"};
}

std::string NetConfigModel::proxyTestAddress() { return host::NetTestUrl(); }

int32_t NetConfigModel::proxyTestPort() { return host::NetTestPort(); }

SaveResult NetConfigModel::SaveUpdateServer() const {
    // False alone only says the file had no editable update server: the
    // user settings hold it then.
    std::string failure;
    commconfig::SaveUpdateServer(values.updateServer, values.updatePort, &failure);
    if (failure.empty())
        return {};
    return {host::MainCommunicationFile(), failure};
}

SaveResult NetConfigModel::SaveProxy() {
    proxyInfo_ = CollectProxy();
    const int32_t useType = values.useType;
    commconfig::TProxySave save;
    save.useType = useType;
    save.portal = portalRecord(useType, proxyInfo_);
    save.business = businessRecord(useType, proxyInfo_);
    save.entered = proxyInfo_;
    // What the section shown could not read and the user left alone keeps
    // its bytes in UserConfig.ini too.
    save.loadedFrom = proxySection_;
    try {
        if (options_.writeSubAppConfigFiles)
            for (const std::string &file :
                 {host::GetSubAppUserConfigFile(""), host::GetSubAppCommonUserConfigFile("")})
                if (!file.empty())
                    save.alsoFiles.push_back(file);
        // Every file in one step: a failure leaves them all as they were.
        commconfig::SaveProxyFiles(save);
    } catch (const commconfig::ProxyFileError &e) {
        return proxyFileFailure(e.file(), e.what());
    } catch (const std::exception &e) {
        return proxyFileFailure(host::ProxyIniFile(), e.what());
    }
    // The record saved is now the one a new load would show.
    proxySection_ = shownSection(useType);

    host::EnvUpdateProxy handed;
    if (useType != kPortalOnly) {
        handed.server = proxyInfo_.server;
        handed.user = proxyInfo_.user;
        handed.password = proxyInfo_.password;
        handed.kind = proxyInfo_.mode;
        handed.port = proxyInfo_.port;
        handed.enabled = proxyInfo_.enable;
        handed.author = proxyInfo_.author;
    }
    host::EnvUpdateObject updater("", "");
    if (const std::string failure = updater.SetProxy(handed); !failure.empty())
        return {"UpdaterProxy", "升级程序的代理设置保存失败：" + failure};
    return {};
}

NetSaveResult NetConfigModel::SaveNetConfig() {
    NetSaveResult result;
    result.check = CheckUpdateServer();
    if (result.check.ok())
        result.check = CheckProxy();
    if (!result.check.ok()) {
        result.checksPassed = false;
        return result;
    }
    // The proxy is saved even when the update server could not be: each
    // store stands alone, and the answer names every one that failed.
    const SaveResult update = SaveUpdateServer();
    const SaveResult proxy = SaveProxy();
    result.write = update.ok() ? proxy : update;
    if (!update.ok() && !proxy.ok())
        result.write.message += "\n" + proxy.message;
    result.saved = result.write.ok();
    return result;
}

} // namespace paramset::settings
