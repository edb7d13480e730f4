/*
 * Turns edits of server addresses and ports into changes of the host's records, the user settings
 * and a per-user communication file. Rows are counted by one rule in two places: communications()
 * walks the host record, firstServerOfRow() walks the file, and both pass over entries without
 * servers so that a row number means the same entry in each. fieldEdited() gathers changes in
 * modifies_, shownRow() lays them over the stored values, and applyAll() hands them to
 * ApplyNetModify(). checkNetModifies() has to run before applyAll(), which does not validate the
 * values.
 */
#include "settings/businessservers.h"

#include "settings/netconfigmodel.h"

#include "commconfig/xmlpatch.h"
#include "host/paths.h"
#include "host/valueobject.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <exception>

namespace paramset::settings {

namespace {

// Exactly "1" counts; a text such as "true" leaves the communication editable.
bool isReadOnly(const TCommuniConfig &config) { return config.GetExtValue("readonly") == "1"; }

// The communications of a record that have a server, in record order.
std::vector<TCommuniConfig *> communications(const host::SubAppInfo &record) {
    // Skipped entries take no row number: with server counts 2, 0 and 1 the third entry becomes
    // row 2. The pointers belong to the host's record.
    std::vector<TCommuniConfig *> list;
    if (!record.CommInfo)
        return list;
    const host::ValueObject entries(record.CommInfo);
    for (int32_t i = 0; i < entries.Count(); ++i) {
        auto *config = static_cast<TCommuniConfig *>(entries.GetObject(entries.NameAt(i), nullptr));
        if (config && config->GetServerCount() > 0)
            list.push_back(config);
    }
    return list;
}

// Rows count from 1, so row 1 is list[0]; zero, negative or too large rows give nullptr.
TCommuniConfig *communicationOfRow(const host::SubAppInfo &record, int32_t row) {
    const std::vector<TCommuniConfig *> list = communications(record);
    if (row < 1 || row > static_cast<int32_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(row - 1)];
}

// The same row in a communication file: the row-th communication element
// whose SERVERS holds a server.
xmlNode *firstServerOfRow(const commconfig::XmlFileEditor &editor, int32_t row) {
    using namespace commconfig;
    // Counts only elements with servers, from 1, to match communicationOfRow(); a row of 0 or less
    // never matches.
    int32_t seen = 0;
    for (xmlNode *communication :
         childElements(childElement(editor.documentElement(), "COMMUNICATIONS"))) {
        const std::vector<xmlNode *> servers =
            childElements(childElement(communication, "SERVERS"));
        if (servers.empty())
            continue;
        if (++seen == row)
            return servers.front();
    }
    return nullptr;
}

// Sets the `kind` element of the row's first server and saves the result as the user's copy. The
// first save starts from the installed file, later ones from the copy, so earlier changes are
// kept.
SaveResult writeToUserCopy(const host::SubAppInfo &record, const std::string &kind, int32_t row,
                           const std::string &value) {
    const std::string installed = host::GetSubAppPath(record.Code) + record.CommFileName;
    const std::string userCopy = host::UserCommunicationFile(record.Folder, record.CommFileName);
    if (!platform::fileExists(userCopy) && !platform::fileExists(installed))
        return {}; // an application without a file has nothing to write
    try {
        // Another process may save the same copy: each change is made to
        // what the last writer left, never to an older reading of it.
        const platform::FileLock lock(userCopy + ".lock");
        // The source is chosen under the lock, because another process may have created the user
        // copy while this one waited.
        commconfig::XmlFileEditor editor(platform::fileExists(userCopy) ? userCopy : installed);
        if (xmlNode *server = firstServerOfRow(editor, row))
            if (xmlNode *element = commconfig::childElement(server, kind))
                editor.setText(element, value);
        // Saves even when the row or its element was not found; the copy then holds the source
        // document without this change.
        editor.saveTo(userCopy);
    } catch (const std::exception &e) {
        return {userCopy, e.what()};
    }
    return {};
}

} // namespace

// An empty or blank text and a non-numeric one get separate messages. Of the parsed numbers, 0 and
// 65535 pass, while 65536 and -1 share the range message.
std::string serverPortProblem(const std::string &text) {
    const std::optional<int32_t> port = portNumber(text);
    if (!port)
        return platform::trimmed(text).empty() ? "服务器端口不能为空！" : "服务器端口必须是数字！";
    if (*port > 65535 || *port < 0)
        return "服务器端口号不能大于65535！";
    return {};
}

bool showsServerList(const TCommuniDisplay &display) {
    // The servers the list can show, not the count the file claims.
    return display.readOnly && display.servers.size() > 1;
}

// Later assignments win. With first server port 80, user port 8080 and a pending 9090, a row with
// a server list shows 9090; without the pending change it shows 8080. A row without a list ignores
// the user's port and would show 80. The action comes from the first server in each case.
BusinessRowServer BusinessServerModel::shownRow(const std::string &code, int32_t row,
                                                const TCommuniDisplay &display) const {
    BusinessRowServer shown;
    if (!display.servers.empty()) {
        const TMyServerInfo &first = display.servers.front();
        shown = {first.address, std::to_string(first.port), first.action};
    }
    if (showsServerList(display)) {
        if (!display.userAddress.empty())
            shown.address = display.userAddress;
        if (!display.userPort.empty())
            shown.port = display.userPort;
    }
    if (const TNetModify *pending = find(code, row, kServerIpField))
        shown.address = pending->value;
    if (const TNetModify *pending = find(code, row, kPortField))
        shown.port = pending->value;
    return shown;
}

std::vector<TCommuniDisplay> BusinessServerModel::displays(const std::string &code) {
    std::vector<TCommuniDisplay> displays;
    const host::SubAppInfo *record = host::GetpSubAppInfo(code);
    if (!record)
        return displays;
    // Element k-1 of the result is row k, the number the other methods take.
    for (const TCommuniConfig *config : communications(*record)) {
        TCommuniDisplay display;
        display.caption = config->GetDescribe();
        display.readOnly = isReadOnly(*config);
        display.serverCount = config->GetServerCount();
        display.userAddress = host::GetUserConfigParam(config->GetName(), "ip", "");
        display.userPort = host::GetUserConfigParam(config->GetName(), "port", "");
        // Null servers are skipped, so `servers` can be shorter than serverCount.
        for (int32_t i = 0; i < display.serverCount; ++i)
            if (const TCommuniServer *server = config->GetServer(i))
                display.servers.push_back({server->address, server->port, server->action});
        displays.push_back(std::move(display));
    }
    return displays;
}

// A read-only row gives an empty text here, so fieldEdited() records any non-empty text typed into
// it, even one equal to the server's own value.
std::string BusinessServerModel::StoredServerValue(const std::string &code, int32_t row,
                                                   const std::string &kind) {
    const host::SubAppInfo *record = host::GetpSubAppInfo(code);
    const TCommuniConfig *config = record ? communicationOfRow(*record, row) : nullptr;
    if (!config || isReadOnly(*config))
        return {};
    const TCommuniServer *server = config->GetServer(0);
    return kind == kServerIpField ? server->address : std::to_string(server->port);
}

// A missing record or one without CommInfo returns the same empty result as a successful write. A
// read-only communication ends at the user settings, leaving both the record and the file as they
// were.
SaveResult BusinessServerModel::ApplyNetModify(const std::string &code, const std::string &kind,
                                               int32_t row, const std::string &value) {
    host::SubAppInfo *record = host::GetpSubAppInfo(code);
    if (!record || !record->CommInfo)
        return {};
    if (TCommuniConfig *config = communicationOfRow(*record, row)) {
        if (isReadOnly(*config)) {
            const char *name = kind == kServerIpField ? "ip" : "port";
            if (!host::SetUserConfigParam(config->GetName(), name, value))
                return {std::string("[").append(config->GetName()).append("]") + name,
                        "用户设置无法写入"};
            return {};
        }
        // communications() lets through only entries with a server count above zero, so index 0
        // lies within the count.
        TCommuniServer *server = config->GetServer(0);
        if (kind == kServerIpField)
            server->address = value;
        else
            server->port = portNumber(value).value_or(server->port);
    }
    // Memory is changed before the file, so a failed save leaves the new value in the host's
    // record. The row is looked up afresh in the file.
    return writeToUserCopy(*record, kind, row, value);
}

void BusinessServerModel::fieldEdited(const std::string &code, int32_t row, const std::string &kind,
                                      const std::string &text) {
    const std::string value = platform::trimmed(text);
    // A field has at most one entry, updated in place, so find() can stop at the first match and
    // applyAll() writes the field once per run.
    for (TNetModify &modify : modifies_)
        if (modify.code == code && modify.row == row && modify.kind == kind) {
            modify.value = value;
            return;
        }
    // The comparison is between texts: with port 80 stored, " 80 " is trimmed and records nothing,
    // but "080" becomes a change.
    if (value != StoredServerValue(code, row, kind))
        modifies_.push_back({code, row, kind, value});
}

const TNetModify *BusinessServerModel::find(const std::string &code, int32_t row,
                                            const std::string &kind) const {
    for (const TNetModify &modify : modifies_)
        if (modify.code == code && modify.row == row && modify.kind == kind)
            return &modify;
    return nullptr;
}

// The returned pointer refers into modifies_ and holds only until the next edit adds an entry.
CheckResult<const TNetModify *> BusinessServerModel::checkNetModifies() const {
    for (const TNetModify &modify : modifies_) {
        const std::string problem = modify.kind == kPortField
                                        ? serverPortProblem(modify.value)
                                        : storedTextProblem(modify.value, "服务器地址");
        if (!problem.empty())
            return {&modify, problem};
    }
    return {};
}

// There is no rollback: changes applied before the failing one stay in place. Address and port of
// one row are two changes, each with its own lock, load and save of the file.
SaveResult BusinessServerModel::applyAll() const {
    for (const TNetModify &modify : modifies_)
        if (SaveResult result = ApplyNetModify(modify.code, modify.kind, modify.row, modify.value);
            !result.ok())
            return result;
    return {};
}

} // namespace paramset::settings
