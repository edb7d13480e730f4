// The database settings without a window: the tree of connections, what each
// kind shows, and how retyped values are kept.
#include "settings/dbconfigmodel.h"

#include "support/dbconnections.h"

#include "host/hostlib.h"
#include "host/valueobject.h"

#include <tessel.h>

#include <gtest/gtest.h>

namespace {

using namespace paramset::settings;
namespace host = paramset::host;

// Every test gets its own installation, filled with connections and loaded before the test body
// runs. The tests then reach the host's entries through connection() and compare them with what
// the model shows.
class DBSettings : public ::testing::Test {
protected:
    DBSettings() {
        // The connections must be in the installation before load() reads them. The tests rely on
        // this one load and never call it again.
        testsupport::addDatabaseConnections(inst);
        model.load();
    }

    // A sub-application's connection by its entry position.
    static host::ValueObjectHandle *connection(const char *code, int32_t index) {
        // The index counts every entry of the list, the extra values included, so it is not always
        // the connection's place in the tree. An unknown code is not handled here.
        const host::ValueObject list(host::GetpSubAppInfo(code)->DBInfo);
        return static_cast<host::ValueObjectHandle *>(list.GetObject(list.NameAt(index), nullptr));
    }

    // Declared before the model, so the installation is built first and destroyed last.
    testsupport::TempInstallation inst;
    DBConfigModel model;
};

TEST_F(DBSettings, TheTreeListsEnabledApplicationsAndOnlyTheConnectionsOfLargeOnes) {
    const auto &apps = model.applications();
    ASSERT_EQ(apps.size(), 3u) << "ZVCX is disabled";
    EXPECT_EQ(apps[0].code + "|" + apps[0].display, "ZV|税务客户端");
    EXPECT_TRUE(apps[0].connections.empty());
    EXPECT_EQ(apps[1].code, "ZVGS");
    // ZVGS has more than two entries, so its three connections are listed. The extra values add no
    // fourth one.
    ASSERT_EQ(apps[1].connections.size(), 3u) << "the extra values are not a connection";
    EXPECT_EQ(apps[1].connections[0].display, "申报数据库");
    EXPECT_EQ(apps[1].connections[2].display, "缓存库");
    EXPECT_TRUE(apps[2].connections.empty()) << "two entries or fewer";
    // Position 0 of ZVSB holds the extra values, so the first real connection is at position 1. An
    // unknown code gives null.
    EXPECT_EQ(DBConfigModel::firstConnection("ZVSB"), connection("ZVSB", 1))
        << "the first entry that is not the extra values";
    EXPECT_EQ(DBConfigModel::firstConnection("NOPE"), nullptr);
}

TEST_F(DBSettings, EachKindShowsItsOwnDetailsAndOnlyTheDatabaseNameKeepsItsBlanks) {
    // These texts go straight into the host's entry after the model was loaded, so the view must
    // read the entry when it is asked. Blanks on both sides show which fields are trimmed.
    host::ValueObjectHandle *gsdb = connection("ZVGS", 0);
    VOSetText(gsdb, "INITIAL_CATALOG", " GS ");
    VOSetText(gsdb, "USERID", " gs ");
    VOSetText(gsdb, "PASSWORD", " secret ");
    const DBConnectionView v = model.view("ZVGS", gsdb);
    EXPECT_EQ(v.name + "|" + v.type, "GSDB|MSSQLSERVER");
    EXPECT_TRUE(v.enabled);
    EXPECT_TRUE(v.knownType);
    EXPECT_EQ(v.databaseLabel, "数据库名:");
    EXPECT_FALSE(v.userOnHostRow);
    // For this kind DATASOURCE is the host name and INITIAL_CATALOG the database. The kinds in the
    // next table keep the database name under DATASOURCE instead.
    const std::pair<DBField, const char *> shown[] = {
        {DBField::DatabaseName, "INITIAL_CATALOG= GS "},
        {DBField::HostName, "DATASOURCE=db.local"},
        {DBField::User, "USERID=gs"},
        {DBField::Password, "PASSWORD=secret"}};
    for (const auto &[field, text] : shown) {
        EXPECT_TRUE(v[field].visible) << text;
        EXPECT_EQ(v[field].key + "=" + v[field].value, text);
    }

    struct Case {
        int32_t index;
        const char *type, *label, *dbKey;
        bool host, user, upOneRow;
    };
    // ORACLE hides the host but shows the user and password, so these move up to the free row.
    // MYSQL hides all three, so nothing moves.
    const Case cases[] = {{1, "ORACLE", "服务名:", "DATASOURCE", false, true, true},
                          {2, "MYSQL", "服务名:", "DATASOURCE", false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const DBConnectionView o = model.view("ZVGS", connection("ZVGS", c.index));
        EXPECT_EQ(o.type, c.type);
        EXPECT_EQ(o.databaseLabel, c.label);
        EXPECT_EQ(o[DBField::DatabaseName].key, c.dbKey);
        EXPECT_EQ(o[DBField::HostName].visible, c.host);
        EXPECT_EQ(o[DBField::User].visible, c.user);
        EXPECT_EQ(o[DBField::Password].visible, c.user);
        EXPECT_EQ(o.userOnHostRow, c.upOneRow);
    }

    host::ValueObjectHandle *main = DBConfigModel::firstConnection("ZV");
    const DBConnectionView access = model.view("ZV", main);
    EXPECT_TRUE(access.enabled) << "ENABLE compares without letter case";
    for (const auto &d : access.details)
        EXPECT_FALSE(d.visible) << "an access database shows name, kind and the check box";
    // A kind the model does not know is still shown under its stored text, only flagged as
    // unknown.
    VOSetText(main, "DBTYPE", "DB2");
    const DBConnectionView other = model.view("ZV", main);
    EXPECT_FALSE(other.knownType);
    EXPECT_EQ(other.type, "DB2");
}

TEST_F(DBSettings, ARetypedValueIsKeptTrimmedAndShownInPlaceOfTheStoredOne) {
    host::ValueObjectHandle *gsdb = connection("ZVGS", 0);
    // Kept for comparison: the model's equality covers the pending edits, so an ignored edit
    // leaves both equal and a kept one makes them differ.
    const DBConfigModel loaded = model;
    model.edit("ZVGS", gsdb, "DATASOURCE", " db.local ");
    EXPECT_TRUE(model.pendingEdits().empty()) << "trimmed, it is the stored value";
    EXPECT_EQ(model, loaded);

    model.edit("ZVGS", gsdb, "USERID", " sa ");
    ASSERT_EQ(model.pendingEdits().size(), 1u);
    // An edit names its connection by application code and entry name, not by the handle, and
    // holds the trimmed value.
    EXPECT_EQ(model.pendingEdits()[0], (TDBModify{"ZVGS", "GSDB", "USERID", "sa"}));
    EXPECT_NE(model, loaded);
    EXPECT_EQ(model.view("ZVGS", gsdb)[DBField::User].value, "sa");
    EXPECT_EQ(model.view("ZVSB", DBConfigModel::firstConnection("ZVSB"))[DBField::User].value, "sb")
        << "another application's connection is untouched";

    // Typing the stored value adds no edit when none is pending, as with DATASOURCE above, but it
    // overwrites one that is: sa becomes gs, and the list still has one edit.
    model.edit("ZVGS", gsdb, "USERID", "gs");
    ASSERT_EQ(model.pendingEdits().size(), 1u) << "retyped back, the edit stays";
    EXPECT_EQ(model.pendingEdits()[0].value, "gs");
    EXPECT_EQ(host::ValueObject(gsdb).GetText("USERID", ""), "gs") << "nothing is written";
}

} // namespace
