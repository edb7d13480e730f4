// Database connections: every key of [Databases] names a connection and the
// SQLite file behind it, opened (and created when missing) when the
// connection is first asked for.
#include "database.h"

#include "installation.h"
#include "outtext.h"

#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <sqlite3.h>

#include <exception>

namespace tessel {

namespace {

namespace platform = paramset::platform;

// Puts SQLite behind handles for connections, commands and row sets. openConnections only lists
// names and paths; TesselDBConnection::database() opens the file on first use, and sqlite() loads
// the library for it. Callers hold a raw connection pointer, which owned() turns back into a
// shared one by finding it in the current installation; commands and row sets keep that share
// until they are freed. DBCommandExecute and DBRowSetOpen return 1 or 0 and leave the reason for a
// 0 in the object's errorText, which the next run replaces.
constexpr const char *kDatabaseType = "SQLITE";

// SQLite, loaded with the first connection that is opened; its functions
// are called through this table.
#define TESSEL_SQLITE_FUNCTIONS(X)                                                                 \
    X(sqlite3_open_v2)                                                                             \
    X(sqlite3_close_v2)                                                                            \
    X(sqlite3_errmsg)                                                                              \
    X(sqlite3_errstr)                                                                              \
    X(sqlite3_exec)                                                                                \
    X(sqlite3_free)                                                                                \
    X(sqlite3_prepare_v2)                                                                          \
    X(sqlite3_step)                                                                                \
    X(sqlite3_finalize)                                                                            \
    X(sqlite3_column_count)                                                                        \
    X(sqlite3_column_text)                                                                         \
    X(sqlite3_column_bytes)

// The pointers are null until bound, so error has to be checked before a call goes through the
// table.
struct Sqlite {
// The :: is needed because the member bears the function's own name. decltype takes the signature
// from sqlite3.h without requiring the function at link time.
#define TESSEL_SQLITE_SLOT(name) decltype(&::name) name = nullptr;
    TESSEL_SQLITE_FUNCTIONS(TESSEL_SQLITE_SLOT)
#undef TESSEL_SQLITE_SLOT
    std::string error; // empty when every entry was found
};

// The load is tried once, and threads arriving meanwhile wait for it. A failure is kept as well:
// later calls get the same error and do not try again.
const Sqlite &sqlite() {
    static const Sqlite *loaded = [] {
        auto *table = new Sqlite; // for the rest of the process, as the library
        platform::DynamicLibrary *library =
            platform::DynamicLibrary::openForProcess(TESSEL_SQLITE_FILE, table->error);
        bool ok = library != nullptr;
// ok short-circuits, so binding stops at the first missing entry and library->error() is read with
// no later bind in between.
#define TESSEL_SQLITE_BIND(name) ok = ok && library->bind(#name, table->name);
        TESSEL_SQLITE_FUNCTIONS(TESSEL_SQLITE_BIND)
#undef TESSEL_SQLITE_BIND
        if (library && !ok)
            table->error = library->error();
        return table;
    }();
    return *loaded;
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
    // The search compares addresses and does not read through conn, so a pointer that is no longer
    // listed is answered with nullptr.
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
        // A relative path is taken from home, which has to end in a slash: "data/a.db" under
        // "/srv/host/" becomes "/srv/host/data/a.db". Skipping empty values above matters here, as
        // front() needs a character.
        if (path.front() != '/')
            path = installation.home + path;
        installation.connections.push_back(std::make_shared<TesselDBConnection>(name, path));
    }
}

} // namespace tessel

TesselDBConnection::~TesselDBConnection() {
    // A connection that was never opened has no handle, and calling sqlite() for it could load the
    // library just to close nothing.
    if (db_) // SQLite is loaded: it opened the database
        tessel::sqlite().sqlite3_close_v2(db_);
}

sqlite3 *TesselDBConnection::database(std::string &error) {
    // Held through the whole open, so two threads asking at the same time end up with one handle.
    std::lock_guard lock(mutex_);
    if (db_)
        return db_;
    const tessel::Sqlite &api = tessel::sqlite();
    auto refuse = [&](const std::string &reason) -> sqlite3 * {
        error = "cannot open the database " + name + " (" + file + "): " + reason;
        return nullptr;
    };
    if (!api.error.empty())
        return refuse("SQLite cannot be loaded: " + api.error);
    try {
        // SQLite creates a missing file but not the folders above it.
        paramset::platform::createFolderChain(paramset::platform::folderOf(file));
    } catch (const std::exception &e) {
        return refuse(e.what());
    }
    sqlite3 *db = nullptr;
    const int rc =
        api.sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still yield a handle, which carries the message and must be closed, so
        // the message is copied first. Without a handle the general text for the code is used, and
        // closing null does nothing.
        std::string reason = db ? api.sqlite3_errmsg(db) : api.sqlite3_errstr(rc);
        api.sqlite3_close_v2(db);
        return refuse(reason);
    }
    db_ = db;
    return db_;
}

int32_t TESSEL_CALL GetDBType(const char *connectionName, char *message, int32_t messageSize,
                              char *typeName, int32_t typeNameSize) {
    // Only the name is looked up. The database is not opened, so this can succeed where
    // GetDBConnection fails.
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
    // A connection handed out is an open one.
    std::string error;
    if (!connection->database(error)) {
        tessel::putText(error, message, messageSize);
        return nullptr;
    }
    tessel::putText("", message, messageSize);
    // The pointer is borrowed: the installation keeps its share, and the caller has nothing to
    // free.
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
    sqlite3 *db = cmd->connection->database(cmd->errorText);
    if (!db)
        return 0;
    const tessel::Sqlite &api = tessel::sqlite();
    char *error = nullptr;
    // Statements run in turn up to the first that fails, and what ran before it is not undone
    // here. There is no callback, so result rows are dropped. Null is run as empty text and
    // succeeds.
    int rc = api.sqlite3_exec(db, sql ? sql : "", nullptr, nullptr, &error);
    if (rc == SQLITE_OK) {
        cmd->errorText.clear();
        return 1;
    }
    // SQLite allocated this text, so it is copied and then returned through sqlite3_free, which
    // accepts null.
    cmd->errorText = error ? error : api.sqlite3_errmsg(db);
    api.sqlite3_free(error);
    return 0;
}

int32_t TESSEL_CALL DBCommandErrorText(TesselDBCommand *cmd, char *out, int32_t size) {
    return tessel::putText(cmd ? cmd->errorText : std::string(), out, size);
}

// This may drop the last share of the connection, and the database is then closed with it.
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
    sqlite3 *db = rs->connection->database(rs->errorText);
    if (!db)
        return 0;
    const tessel::Sqlite &api = tessel::sqlite();
    const char *next = sql ? sql : "";
    while (*next) {
        sqlite3_stmt *stmt = nullptr;
        if (api.sqlite3_prepare_v2(db, next, -1, &stmt, &next) != SQLITE_OK) {
            rs->errorText = api.sqlite3_errmsg(db);
            return 0;
        }
        if (!stmt) // only blanks or a comment were left
            continue;
        int columns = api.sqlite3_column_count(stmt);
        if (columns > 0) {
            rs->columnCount = columns;
            rs->rows.clear();
        }
        int rc;
        while ((rc = api.sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<std::optional<std::string>> row;
            row.reserve(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                const unsigned char *value = api.sqlite3_column_text(stmt, c);
                if (value)
                    row.emplace_back(
                        std::string(reinterpret_cast<const char *>(value),
                                    static_cast<size_t>(api.sqlite3_column_bytes(stmt, c))));
                else
                    row.emplace_back(std::nullopt);
            }
            rs->rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            rs->errorText = api.sqlite3_errmsg(db);
            api.sqlite3_finalize(stmt);
            rs->columnCount = 0;
            rs->rows.clear();
            return 0;
        }
        api.sqlite3_finalize(stmt);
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
    // Rows and columns count from 0. The rows are cleared whenever columnCount changes, so each
    // row holds exactly columnCount cells and this check covers the indexing below.
    if (!rs || row < 0 || column < 0 || static_cast<size_t>(row) >= rs->rows.size() ||
        column >= rs->columnCount)
        return tessel::putNoValue(out, size);
    const std::optional<std::string> &value =
        rs->rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    // NULL gives the no-value answer, while an empty string is returned as empty text.
    if (!value)
        return tessel::putNoValue(out, size);
    return tessel::putText(*value, out, size);
}

void TESSEL_CALL DBRowSetFree(TesselDBRowSet *rs) { delete rs; }
