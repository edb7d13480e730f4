// database.h: the host's database connections, each an SQLite file of the
// installation.
#pragma once

#include "tessel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct TesselDBConnection {
    TesselDBConnection(std::string connectionName, sqlite3 *database)
        : name(std::move(connectionName)), db(database) {}
    ~TesselDBConnection();
    TesselDBConnection(const TesselDBConnection &) = delete;
    TesselDBConnection &operator=(const TesselDBConnection &) = delete;

    std::string name;
    sqlite3 *db;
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
