#include "subappinit.h"

#include "commconfig/commconfigmgr.h"
#include "commconfig/simadoquery.h"
#include "host/paramstring.h"
#include "host/paths.h"
#include "host/valueobject.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <exception>
#include <string_view>
#include <system_error>

namespace paramset::commconfig {

namespace {

constexpr const char *kMainConnection = "MainAppCon";

// The host destroys stored entries through this when it replaces or frees them.
void TESSEL_CALL destroyCommuniConfig(void *object) {
    delete static_cast<TCommuniConfig *>(object);
}

void loadRecords(const std::vector<std::string> &codes) {
    std::string message;
    if (host::SubAppInfo *main = host::GetMainFrameInfo())
        LoadSubAppCommunication(*main, message);
    for (const std::string &code : codes)
        if (host::SubAppInfo *record = host::GetpSubAppInfo(code))
            LoadSubAppCommunication(*record, message);
}

// A key is named in a message even when its own bytes are not code page 936.
std::string readableKey(std::string_view stored) {
    try {
        return platform::fromCp936(stored);
    } catch (const platform::CodecError &) {
        std::string key(stored);
        for (char &c : key)
            if (static_cast<unsigned char>(c) >= 0x80)
                c = '?';
        return key;
    }
}

InitResult failure(const std::string &message) {
    return {false, host::SetParamValue("", "ResultMsgStr", message)};
}

} // namespace

void LoadSubAppCommunication(host::SubAppInfo &record, std::string &message) {
    const std::string fileName = record.CommFileName;
    if (platform::trimmed(fileName).empty())
        return;
    // Business-server saves go to the user copy: it holds the servers in use.
    const std::string userCopy = host::UserCommunicationFile(record.Folder, fileName);
    const std::string path = platform::nativePath(
        platform::fileExists(userCopy) ? userCopy : host::SubAppFolder(record.Code) + fileName);
    TCommuniConfigMgr manager(false);
    if (!manager.Load(path, message)) {
        // A missing file is normal for an application without servers; a file
        // that is there but cannot be loaded is worth telling the host about,
        // with what exactly is wrong.
        if (platform::pathExists(path))
            host::WriteDebugLog(message + "\n原因：" + manager.FailureReason());
        // The manager does not own its entries: free those read before the failure.
        for (int32_t i = 0; i < manager.Count(); ++i)
            delete manager.Items(i);
        manager.Clear();
        return;
    }
    host::ValueObject list(record.CommInfo);
    for (int32_t i = 0; i < manager.Count(); ++i) {
        TCommuniConfig *entry = manager.Items(i);
        list.SetObject(entry->GetName(), entry, destroyCommuniConfig);
    }
}

InitResult InitSubModelParameter() {
    loadRecords(host::GetALLSubAppCodeList());
    return {};
}

InitResult ReInitAppNetConfig() {
    loadRecords(host::GetEnabledSubAppCodeList());
    return {};
}

std::vector<UpgradeStatement> UpgradeScriptStatements(const std::string &scriptFile,
                                                      const std::string &databaseType) {
    std::vector<UpgradeStatement> statements;
    const platform::IniFile script(scriptFile);
    script.throwIfUnreadable();
    script.forEachStoredValue(databaseType, [&](std::string_view key, std::string_view value) {
        if (value.empty())
            return;
        UpgradeStatement statement;
        statement.key = readableKey(key);
        try {
            statement.sql = platform::fromCp936(value);
        } catch (const platform::CodecError &e) {
            statement.error = "数据库升级脚本[" + scriptFile + "]的语句[" + statement.key +
                              "]无法解码，未执行: " + e.what();
        }
        statements.push_back(std::move(statement));
    });
    return statements;
}

InitResult UpdateZVData() {
    const std::string script = host::UpgradeScriptFile();
    // Only a script that is not there means "nothing to upgrade"; one that
    // is there and cannot be read must not pass for an upgrade that ran.
    if (!platform::pathExists(script))
        return {};
    try {
        host::DBTypeInfo type = host::GetDBType(kMainConnection);
        // Without the connection there is no type to choose the statements
        // by: nothing can run, and that is no successful upgrade.
        if (!type.known)
            return failure(TSimAdoQuery::MissingConnectionMessage(kMainConnection));
        std::vector<UpgradeStatement> statements;
        try {
            statements = UpgradeScriptStatements(script, type.typeName);
        } catch (const std::system_error &e) {
            return failure("数据库升级脚本[" + script + "]读取失败: " + e.code().message());
        }
        std::string message = type.message;
        bool ok = true;
        TSimAdoQuery query;
        for (const UpgradeStatement &statement : statements) {
            if (!statement.error.empty()) {
                // Only the last failure reaches the caller: the log keeps each.
                host::WriteDBDebugLog(kMainConnection, statement.error);
                message = statement.error;
                ok = false;
            } else if (!query.ExecuteSQL(kMainConnection, statement.sql, message, false, false)) {
                ok = false;
            }
        }
        if (ok)
            return {};
        return failure(message);
    } catch (const std::exception &e) {
        // Nor may any other error.
        return failure(e.what());
    }
}

} // namespace paramset::commconfig
