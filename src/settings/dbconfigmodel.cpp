/*
 * Builds the tree of applications and connections from the host's records and overlays the user's
 * retyped values when a connection is shown. load() fills the nodes with pointers into the host's
 * data, view() turns one connection into labelled fields, and edit() records what was typed in
 * pending_. Retyped values are keyed by application code, connection name and value key, not by
 * pointer, so they still match after another load().
 */
#include "dbconfigmodel.h"

#include "host/valueobject.h"
#include "platform/asciitext.h"

#include <algorithm>
#include <utility>

namespace paramset::settings {

namespace {

const char *const kExtra = "ExtraVO";

host::ValueObjectHandle *connectionAt(const host::ValueObject &list, int32_t index) {
    return static_cast<host::ValueObjectHandle *>(list.GetObject(list.NameAt(index), nullptr));
}

// A null record still gives a node, with empty code and display.
DBApplicationNode node(host::SubAppInfo *info) {
    DBApplicationNode n;
    n.info = info;
    if (info) {
        n.code = info->Code;
        n.display = info->DisplayName;
    }
    return n;
}

} // namespace

void DBConfigModel::load() {
    applications_.clear();
    applications_.push_back(node(host::GetMainFrameInfo()));
    for (const std::string &code : host::GetEnabledSubAppCodeList()) {
        DBApplicationNode app = node(host::GetpSubAppInfo(code));
        const host::ValueObject list(app.info ? app.info->DBInfo : nullptr);
        // "ExtraVO" and one connection make a count of 2, so the node gets no children and
        // firstConnection() serves it; "ExtraVO" and two connections make 3, and both are listed.
        if (list.Count() > 2) {
            for (int32_t i = 0; i < list.Count(); ++i) {
                if (list.NameAt(i) == kExtra)
                    continue;
                host::ValueObjectHandle *connection = connectionAt(list, i);
                app.connections.push_back(
                    {host::ValueObject(connection).GetText("DISPLAY", ""), connection});
            }
        }
        applications_.push_back(std::move(app));
    }
}

// Applies no minimum count, unlike load(), so it also finds the connection of an application whose
// node has no children. The result is nullptr when no entry but "ExtraVO" exists.
host::ValueObjectHandle *DBConfigModel::firstConnection(const std::string &appCode) {
    host::SubAppInfo *fresh = host::GetpSubAppInfo(appCode);
    const host::ValueObject list(fresh ? fresh->DBInfo : nullptr);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.NameAt(i) != kExtra)
            return connectionAt(list, i);
    return nullptr;
}

DBConnectionView DBConfigModel::view(const std::string &appCode,
                                     host::ValueObjectHandle *connection) const {
    const host::ValueObject vo(connection);
    DBConnectionView v;
    v.name = vo.GetText("NAME", "");
    v.type = vo.GetText("DBTYPE", "");
    v.enabled = platform::equalsIgnoringCase(vo.GetText("ENABLE", ""), "true");

    // Marks a field as shown and notes which stored key it edits; the loop below fills in the
    // values. The same field can map to different keys: DATASOURCE is the database name for MYSQL
    // and ORACLE but the host for MSSQLSERVER.
    auto show = [&](DBField f, const char *key) {
        v.details[size_t(f)].visible = true;
        v.details[size_t(f)].key = key;
    };
    if (v.type == "MSACCESS") {
        // A known type without any editable detail, so all four fields stay hidden.
        v.knownType = true;
    } else if (v.type == "MYSQL") {
        v.knownType = true;
        v.databaseLabel = "服务名:";
        show(DBField::DatabaseName, "DATASOURCE");
    } else if (v.type == "MSSQLSERVER") {
        v.knownType = true;
        v.databaseLabel = "数据库名:";
        show(DBField::DatabaseName, "INITIAL_CATALOG");
        show(DBField::HostName, "DATASOURCE");
        show(DBField::User, "USERID");
        show(DBField::Password, "PASSWORD");
    } else if (v.type == "ORACLE") {
        v.knownType = true;
        v.databaseLabel = "服务名:";
        v.userOnHostRow = true;
        show(DBField::DatabaseName, "DATASOURCE");
        show(DBField::User, "USERID");
        show(DBField::Password, "PASSWORD");
    }
    // The index doubles as the DBField value, so kDBFieldCount and the enum must change together.
    for (size_t f = 0; f < kDBFieldCount; ++f) {
        DBConnectionView::Detail &d = v.details[f];
        if (!d.visible)
            continue;
        // The database name is shown as stored; the others without blanks.
        d.value = vo.GetText(d.key, "");
        if (DBField(f) != DBField::DatabaseName)
            d.value = platform::trimmed(d.value);
        // Comes last so that a retyped value replaces the stored one, even when it is empty.
        if (const TDBModify *pending = pendingFor(appCode, v.name, d.key))
            d.value = pending->value;
    }
    return v;
}

void DBConfigModel::edit(const std::string &appCode, host::ValueObjectHandle *connection,
                         const std::string &key, const std::string &text) {
    const host::ValueObject vo(connection);
    const std::string name = vo.GetText("NAME", "");
    const std::string value = platform::trimmed(text);
    // An earlier entry is looked for first, so it is overwritten even by the stored value and each
    // field keeps a single entry.
    if (TDBModify *pending = pendingFor(appCode, name, key)) {
        pending->value = value;
        return;
    }
    if (value != vo.GetText(key, ""))
        pending_.push_back({appCode, name, key, value});
}

// The pointer leads into pending_ and is valid only until edit() appends an entry.
const TDBModify *DBConfigModel::pendingFor(const std::string &appCode,
                                           const std::string &connectionName,
                                           const std::string &key) const {
    const auto found = std::find_if(pending_.begin(), pending_.end(), [&](const TDBModify &m) {
        return m.appCode == appCode && m.connectionName == connectionName && m.key == key;
    });
    return found == pending_.end() ? nullptr : &*found;
}

TDBModify *DBConfigModel::pendingFor(const std::string &appCode, const std::string &connectionName,
                                     const std::string &key) {
    // std::as_const selects the const overload; without it this function would call itself without
    // end. Casting const away is allowed because this overload runs on a non-const model, whose
    // entries may be modified.
    return const_cast<TDBModify *>(std::as_const(*this).pendingFor(appCode, connectionName, key));
}

} // namespace paramset::settings
