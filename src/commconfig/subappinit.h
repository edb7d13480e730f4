// subappinit.h: preparing the host's sub-applications without a window.
#pragma once

#include "host/hostlib.h"

#include <string>
#include <utility>
#include <vector>

namespace paramset::commconfig {

struct InitResult {
    bool ok = true;
    std::string text; // the parameter string for the caller's buffer
};

// Loads one record's communication file into its communication list. A
// missing or unreadable file leaves the list as it was; `message` says why.
void LoadSubAppCommunication(host::SubAppInfo &record, std::string &message);

// The main frame, then every sub-application (all of them, or the enabled ones).
InitResult InitSubModelParameter();
InitResult ReInitAppNetConfig();

// Runs the upgrade script; `text` is meaningful only when ok is false.
InitResult UpdateZVData();

// One value of the upgrade script: the statement, or why it cannot run.
struct UpgradeStatement {
    std::string key;
    std::string sql;
    std::string error; // not empty: the stored bytes are not code page 936
};

// The statements of the script's section for a database type, in file order,
// empty values left out: what UpdateZVData runs. Throws std::system_error
// when the file cannot be read.
std::vector<UpgradeStatement> UpgradeScriptStatements(const std::string &scriptFile,
                                                      const std::string &databaseType);

} // namespace paramset::commconfig
