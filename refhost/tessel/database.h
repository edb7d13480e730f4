// database.h: the host's database connections, each an SQLite file of the
// installation.
#pragma once

#include "tessel.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// A connection of [Databases]. The file is opened (and SQLite loaded) when
// the connection is first asked for, not with the installation: most
// programs over an installation never touch its database.
struct TesselDBConnection {
    TesselDBConnection(std::string connectionName, std::string databaseFile)
        : name(std::move(connectionName)), file(std::move(databaseFile)) {}
    ~TesselDBConnection();
    TesselDBConnection(const TesselDBConnection &) = delete;
    TesselDBConnection &operator=(const TesselDBConnection &) = delete;

    // The open database; nullptr with `error` set ("cannot open the database
    // ...") when it cannot be opened. A failed open is tried again next time.
    sqlite3 *database(std::string &error);

    const std::string name;
    const std::string file;

private:
    std::mutex mutex_;
    sqlite3 *db_ = nullptr;
};

// Commands and row sets keep their connection alive: the module may hold one
// after the installation closed, and freeing it then must be safe.
struct TesselDBCommand {
    std::shared_ptr<TesselDBConnection> connection;
    std::string errorText;
};

struct TesselDBRowSet {
    std::shared_ptr<TesselDBConnection> connection;
    std::string errorText;
    int32_t columnCount = 0;
    std::vector<std::vector<std::optional<std::string>>> rows; // nothing for NULL
};
