// Database connections: every key of [Databases] names a connection and the
// SQLite file behind it, opened (and created when missing) with the
// installation.
#include "database.h"

#include "installation.h"
#include "outtext.h"

#include "platform/files.h"
#include "platform/inifile.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tessel {

namespace {

namespace platform = paramset::platform;

constexpr const char *kDatabaseType = "SQLITE";

std::shared_ptr<TesselDBConnection> openConnection(const std::string &name,
                                                   const std::string &path) {
    platform::createFolderChain(platform::folderOf(path));
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw std::runtime_error("cannot open the database " + name + " (" + path +
                                 "): " + reason);
    }
    return std::make_shared<TesselDBConnection>(name, db);
}

std::shared_ptr<TesselDBConnection> findConnection(const char *name) {
    const Installation *installation = currentInstallation();
    if (!installation || !name)
        return nullptr;
    for (const auto &connection : installation->connections)
        if (platform::equalsIgnoringCase(connection->name, name))
            return connection;
    return nullptr;
}

// The connections of the open installation are the only ones handed out;
// anything else has no shared owner to keep it alive.
std::shared_ptr<TesselDBConnection> owned(TesselDBConnection *conn) {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation || !conn)
        return nullptr;
    for (const auto &connection : installation->connections)
        if (connection.get() == conn)
            return connection;
    return nullptr;
}

std::string unknownConnection(const char *name) {
    return std::string("数据库连接[") + (name ? name : "") + "]不存在";
}

} // namespace

void openConnections(const platform::IniFile &ini, Installation &installation) {
    for (const auto &[name, file] : ini.sectionValues("Databases")) {
        if (file.empty())
            continue;
        std::string path = platform::nativePath(file);
        if (path.front() != '/')
            path = installation.home + path;
        installation.connections.push_back(openConnection(name, path));
    }
}

} // namespace tessel

TesselDBConnection::~TesselDBConnection() { sqlite3_close_v2(db); }

int32_t TESSEL_CALL GetDBType(const char *connectionName, char *message, int32_t messageSize,
                              char *typeName, int32_t typeNameSize) {
    if (!tessel::findConnection(connectionName)) {
        tessel::putText(tessel::unknownConnection(connectionName), message, messageSize);
        tessel::putText("", typeName, typeNameSize);
        return -1;
    }
    tessel::putText("", message, messageSize);
    tessel::putText(tessel::kDatabaseType, typeName, typeNameSize);
    return 0;
}

TesselDBConnection *TESSEL_CALL GetDBConnection(const char *name, char *message,
                                                int32_t messageSize) {
    std::shared_ptr<TesselDBConnection> connection = tessel::findConnection(name);
    if (!connection) {
        tessel::putText(tessel::unknownConnection(name), message, messageSize);
        return nullptr;
    }
    tessel::putText("", message, messageSize);
    return connection.get();
}

int32_t TESSEL_CALL DBConnectionName(TesselDBConnection *conn, char *out, int32_t size) {
    std::shared_ptr<TesselDBConnection> connection = tessel::owned(conn);
    if (!connection)
        return tessel::putNoValue(out, size);
    return tessel::putText(connection->name, out, size);
}

TesselDBCommand *TESSEL_CALL DBCreateCommand(TesselDBConnection *conn) {
    std::shared_ptr<TesselDBConnection> connection = tessel::owned(conn);
    if (!connection)
        return nullptr;
    return new TesselDBCommand{std::move(connection), {}};
}

int32_t TESSEL_CALL DBCommandExecute(TesselDBCommand *cmd, const char *sql) {
    if (!cmd)
        return 0;
    char *error = nullptr;
    int rc = sqlite3_exec(cmd->connection->db, sql ? sql : "", nullptr, nullptr, &error);
    if (rc == SQLITE_OK) {
        cmd->errorText.clear();
        return 1;
    }
    cmd->errorText = error ? error : sqlite3_errmsg(cmd->connection->db);
    sqlite3_free(error);
    return 0;
}

int32_t TESSEL_CALL DBCommandErrorText(TesselDBCommand *cmd, char *out, int32_t size) {
    return tessel::putText(cmd ? cmd->errorText : std::string(), out, size);
}

void TESSEL_CALL DBCommandFree(TesselDBCommand *cmd) { delete cmd; }

TesselDBRowSet *TESSEL_CALL DBCreateRowSet(TesselDBConnection *conn) {
    std::shared_ptr<TesselDBConnection> connection = tessel::owned(conn);
    if (!connection)
        return nullptr;
    auto *rs = new TesselDBRowSet;
    rs->connection = std::move(connection);
    return rs;
}

// Runs every statement of the text in turn; the rows kept are those of the
// last statement that has result columns.
int32_t TESSEL_CALL DBRowSetOpen(TesselDBRowSet *rs, const char *sql) {
    if (!rs)
        return 0;
    rs->errorText.clear();
    rs->columnCount = 0;
    rs->rows.clear();
    sqlite3 *db = rs->connection->db;
    const char *next = sql ? sql : "";
    while (*next) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, next, -1, &stmt, &next) != SQLITE_OK) {
            rs->errorText = sqlite3_errmsg(db);
            return 0;
        }
        if (!stmt) // only blanks or a comment were left
            continue;
        int columns = sqlite3_column_count(stmt);
        if (columns > 0) {
            rs->columnCount = columns;
            rs->rows.clear();
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<std::optional<std::string>> row;
            row.reserve(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                const unsigned char *value = sqlite3_column_text(stmt, c);
                if (value)
                    row.emplace_back(std::string(reinterpret_cast<const char *>(value),
                                                 static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
                else
                    row.emplace_back(std::nullopt);
            }
            rs->rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            rs->errorText = sqlite3_errmsg(db);
            sqlite3_finalize(stmt);
            rs->columnCount = 0;
            rs->rows.clear();
            return 0;
        }
        sqlite3_finalize(stmt);
    }
    return 1;
}

int32_t TESSEL_CALL DBRowSetErrorText(TesselDBRowSet *rs, char *out, int32_t size) {
    return tessel::putText(rs ? rs->errorText : std::string(), out, size);
}

int32_t TESSEL_CALL DBRowSetRowCount(TesselDBRowSet *rs) {
    return rs ? static_cast<int32_t>(rs->rows.size()) : 0;
}

int32_t TESSEL_CALL DBRowSetColumnCount(TesselDBRowSet *rs) { return rs ? rs->columnCount : 0; }

// Negative for a NULL value and for a cell outside the rows and columns.
int32_t TESSEL_CALL DBRowSetValue(TesselDBRowSet *rs, int32_t row, int32_t column, char *out,
                                  int32_t size) {
    if (!rs || row < 0 || column < 0 || static_cast<size_t>(row) >= rs->rows.size() ||
        column >= rs->columnCount)
        return tessel::putNoValue(out, size);
    const std::optional<std::string> &value =
        rs->rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    if (!value)
        return tessel::putNoValue(out, size);
    return tessel::putText(*value, out, size);
}

void TESSEL_CALL DBRowSetFree(TesselDBRowSet *rs) { delete rs; }
