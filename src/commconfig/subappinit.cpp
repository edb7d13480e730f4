#include "subappinit.h"

#include "commconfig/commconfigmgr.h"
#include "commconfig/simadoquery.h"
#include "host/paramstring.h"
#include "host/paths.h"
#include "host/valueobject.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <exception>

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
    const std::string path =
        platform::nativePath(host::SubAppFolder(record.Code) + fileName);
    TCommuniConfigMgr manager(false);
    if (!manager.Load(path, message)) {
        // A missing file is normal for an application without servers; a file
        // that is there but cannot be read is worth telling the host about.
        if (platform::fileExists(path))
            host::WriteDebugLog(message);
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
    for (auto &[key, value] : platform::IniFile(scriptFile).sectionValues(databaseType))
        if (!value.empty())
            statements.push_back(value);
    return statements;
}

InitResult UpdateZVData() {
    const std::string script = host::UpgradeScriptFile();
    if (!platform::fileExists(script))
        return {};
    // An error while reading the script must not pass for an upgrade that
    // ran: it is reported like a failing statement.
    try {
        host::DBTypeInfo type = host::GetDBType(kMainConnection);
        std::string message = type.message;
        bool ok = true;
        TSimAdoQuery query;
        for (const std::string &sql : UpgradeScriptStatements(script, type.typeName))
            if (!query.ExecuteSQL(kMainConnection, sql, message, false, false))
                ok = false;
        if (ok)
            return {};
        return failure(message);
    } catch (const std::exception &e) {
        return failure(e.what());
    }
}

} // namespace paramset::commconfig
