#include "simadoquery.h"

namespace paramset::commconfig {

namespace {

// Replaces the first "%s" only. The value goes in as plain text, so a "%s" inside an SQL statement
// stays as written.
std::string formatted(const char *pattern, const std::string &value) {
    std::string text = pattern;
    size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

void logFailure(const std::string &title, const std::string &sql, const std::string &reason) {
    host::WriteDBDebugLog(title, "[eror]SQL:" + sql + "\n原因：" + reason);
}

} // namespace

std::string TSimAdoQuery::MissingConnectionMessage(const std::string &connectionName) {
    return formatted("[%s]数据库连接未初始化！", connectionName);
}

TSimAdoQuery::~TSimAdoQuery() { releaseObjects(); }

void TSimAdoQuery::releaseObjects() {
    if (command_)
        host::DBCommandFree(command_);
    if (rowSet_)
        host::DBRowSetFree(rowSet_);
    // The next ExecuteSQL or the destructor comes through here again and would otherwise free the
    // same objects twice.
    command_ = nullptr;
    rowSet_ = nullptr;
}

bool TSimAdoQuery::ExecuteSQL(const std::string &connectionName, const std::string &sql,
                              std::string &message, bool returnsRows, bool) {
    host::DBConnection *connection = host::GetDBConnection(connectionName, message);
    if (!connection) {
        message = MissingConnectionMessage(connectionName);
        return false;
    }
    returnsRows_ = returnsRows;
    releaseObjects();
    std::string title = host::DBConnectionName(connection);
    if (returnsRows) {
        rowSet_ = host::DBCreateRowSet(connection);
        if (!rowSet_) {
            message = formatted("未知错误：执行sql[%s]失败", sql);
            logFailure(title, sql, "the connection gave no row set");
            return false;
        }
        if (host::DBRowSetOpen(rowSet_, sql))
            return true;
        message = host::DBRowSetErrorText(rowSet_);
        return false;
    }
    command_ = host::DBCreateCommand(connection);
    if (!command_) {
        message = formatted("未知错误：执行sql[%s]失败", sql);
        logFailure(title, sql, "the connection gave no command");
        return false;
    }
    if (host::DBCommandExecute(command_, sql))
        return true;
    message = host::DBCommandErrorText(command_);
    logFailure(title, sql, message);
    return false;
}

} // namespace paramset::commconfig
