// dbconfigmodel.h: what the database settings dialog shows and keeps: the
// connections the host knows for the main application and each enabled
// sub-application, and the values the user retyped. Nothing is written: the
// retyped values last as long as the model.
#pragma once

#include "host/hostlib.h"

#include <array>
#include <string>
#include <vector>

namespace paramset::settings {

// One retyped value: application code, connection name, value key, value.
struct TDBModify {
    std::string appCode;
    std::string connectionName;
    std::string key;
    std::string value;

    bool operator==(const TDBModify &) const = default;
};
using TArrayDBModify = std::vector<TDBModify>;

// The four editable details of a connection, in the dialog's order.
enum class DBField { DatabaseName, HostName, User, Password };
constexpr size_t kDBFieldCount = 4;

struct DBConnectionNode {
    std::string display;
    host::ValueObjectHandle *connection = nullptr;

    bool operator==(const DBConnectionNode &) const = default;
};

struct DBApplicationNode {
    host::SubAppInfo *info = nullptr;
    std::string code;
    std::string display;
    // Listed only when the application's database value object has more than
    // two entries; never the "ExtraVO" entry.
    std::vector<DBConnectionNode> connections;

    bool operator==(const DBApplicationNode &) const = default;
};

// What the details side shows for one connection.
struct DBConnectionView {
    struct Detail {
        bool visible = false;
        std::string key; // the connection's value the field edits
        std::string value;
    };

    std::string name;
    std::string type;
    bool enabled = false;
    // A kind the dialog does not know changes nothing beyond name, type and
    // the check box.
    bool knownType = false;
    std::string databaseLabel;
    bool userOnHostRow = false; // user and password move up to the host name's row
    std::array<Detail, kDBFieldCount> details;

    const Detail &operator[](DBField f) const { return details[size_t(f)]; }
};

class DBConfigModel {
public:
    // The tree: the main application first, then every enabled sub-application.
    void load();
    const std::vector<DBApplicationNode> &applications() const { return applications_; }

    // What an application node without children shows: the first entry of its
    // database value object that is not "ExtraVO", looked up again in the host.
    static host::ValueObjectHandle *firstConnection(const std::string &appCode);

    // The connection's details, a retyped value in place of the stored one.
    DBConnectionView view(const std::string &appCode, host::ValueObjectHandle *connection) const;

    // The user left a field holding `text`: a retyped value is kept when it
    // differs from the stored one, and a value retyped before follows it.
    void edit(const std::string &appCode, host::ValueObjectHandle *connection,
              const std::string &key, const std::string &text);

    const TArrayDBModify &pendingEdits() const { return pending_; }

    bool operator==(const DBConfigModel &) const = default;

private:
    TDBModify *pendingFor(const std::string &appCode, const std::string &connectionName,
                          const std::string &key);
    const TDBModify *pendingFor(const std::string &appCode, const std::string &connectionName,
                                const std::string &key) const;

    std::vector<DBApplicationNode> applications_;
    TArrayDBModify pending_;
};

} // namespace paramset::settings
