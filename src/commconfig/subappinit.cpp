#include "subappinit.h"

#include "commconfig/commconfigmgr.h"
#include "commconfig/simadoquery.h"
#include "host/paramstring.h"
#include "host/paths.h"
#include "host/valueobject.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <exception>
#include <system_error>

namespace paramset::commconfig {

namespace {

constexpr const char *kMainConnection = "MainAppCon";

// The host destroys stored entries through this when it replaces or frees them.
void TESSEL_CALL destroyCommuniConfig(void *object) { delete static_cast<TCommuniConfig *>(object); }

void loadRecords(const std::vector<std::string> &codes) {
    std::string message;
    if (host::SubAppInfo *main = host::GetMainFrameInfo())
        LoadSubAppCommunication(*main, message);
    for (const std::string &code : codes)
        if (host::SubAppInfo *record = host::GetpSubAppInfo(code))
            LoadSubAppCommunication(*record, message);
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

std::vector<std::string> UpgradeScriptStatements(const std::string &scriptFile,
                                                 const std::string &databaseType) {
    std::vector<std::string> statements;
    const platform::IniFile script(scriptFile);
    script.throwIfUnreadable();
    for (auto &[key, value] : script.sectionValues(databaseType))
        if (!value.empty())
            statements.push_back(value);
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
        std::vector<std::string> statements;
        try {
            statements = UpgradeScriptStatements(script, type.typeName);
        } catch (const std::system_error &e) {
            return failure("数据库升级脚本[" + script + "]读取失败: " + e.code().message());
        }
        std::string message = type.message;
        bool ok = true;
        TSimAdoQuery query;
        for (const std::string &sql : statements)
            if (!query.ExecuteSQL(kMainConnection, sql, message, false, false))
                ok = false;
        if (ok)
            return {};
        return failure(message);
    } catch (const std::exception &e) {
        // Nor may any other error.
        return failure(e.what());
    }
}

} // namespace paramset::commconfig
