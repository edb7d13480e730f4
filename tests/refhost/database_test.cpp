// The host's database connection: an SQLite file of the installation, with
// commands and row sets that report the database's own error text.
#include "hosttext.h"
#include "support/installation.h"

#include <tessel_control.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using refhosttest::hostText;
using testsupport::TempInstallation;

class DatabaseTest : public ::testing::Test {
protected:
    TesselDBConnection *connection() {
        char message[256];
        return GetDBConnection("MainAppCon", message, sizeof message);
    }
    bool execute(const std::string &sql, std::string *error = nullptr) {
        TesselDBCommand *cmd = DBCreateCommand(connection());
        bool ok = DBCommandExecute(cmd, sql.c_str()) == 1;
        if (error)
            *error =
                hostText([&](char *o, int32_t s) { return DBCommandErrorText(cmd, o, s); }).text;
        DBCommandFree(cmd);
        return ok;
    }
    std::string cell(TesselDBRowSet *rs, int32_t row, int32_t column) {
        return hostText([&](char *o, int32_t s) { return DBRowSetValue(rs, row, column, o, s); })
            .text;
    }

    TempInstallation inst;
};

TEST_F(DatabaseTest, TheMainConnectionIsAnSqliteFileOfTheInstallation) {
    char message[256] = "x", type[64] = "x";
    EXPECT_EQ(GetDBType("MainAppCon", message, sizeof message, type, sizeof type), 0);
    EXPECT_STREQ(message, "");
    EXPECT_STREQ(type, "SQLITE");
    ASSERT_NE(connection(), nullptr);
    EXPECT_TRUE(inst.exists("data/Main.db"));
    EXPECT_EQ(
        hostText([&](char *o, int32_t s) { return DBConnectionName(connection(), o, s); }).text,
        "MainAppCon");
}

TEST_F(DatabaseTest, AnUnknownConnectionHasNoTypeAndNoConnection) {
    char message[256] = "", type[64] = "x";
    // The type buffer starts filled, so the check below proves that a failed lookup empties it.
    EXPECT_LT(GetDBType("Other", message, sizeof message, type, sizeof type), 0);
    EXPECT_NE(std::string(message).find("Other"), std::string::npos);
    EXPECT_STREQ(type, "");
    // Emptied so that the name found next must come from GetDBConnection and not from the message
    // of the call before.
    message[0] = '\0';
    EXPECT_EQ(GetDBConnection("Other", message, sizeof message), nullptr);
    EXPECT_NE(std::string(message).find("Other"), std::string::npos);
    EXPECT_EQ(DBCreateCommand(nullptr), nullptr);
}

// The file is opened when the connection is first asked for: the
// installation opens without it, and the caller gets SQLite's reason.
TEST_F(DatabaseTest, ADatabaseThatCannotBeOpenedFailsItsConnectionNotTheInstallation) {
    // A plain file stands where the database path needs a folder, so SQLite cannot create Other.db
    // below it, whatever rights the test runs with.
    inst.writeFile("data/blocked", "a file where a folder should be");
    inst.setIniValue("Tessel.ini", "Databases", "Blocked", "data/blocked/Other.db");
    // The entry was added while the installation was open; this reopening has to succeed although
    // one listed database is unusable.
    inst.reopen();
    EXPECT_NE(connection(), nullptr) << "the other connection still works";
    char message[512] = "";
    char type[64] = "";
    // The type can be told without opening the file, so this succeeds for the very name whose
    // connection fails on the next line.
    EXPECT_EQ(GetDBType("Blocked", message, sizeof message, type, sizeof type), 0);
    EXPECT_EQ(GetDBConnection("Blocked", message, sizeof message), nullptr);
    const std::string reason = message;
    EXPECT_NE(reason.find("cannot open the database Blocked"), std::string::npos) << reason;
    EXPECT_NE(reason.find("data/blocked/Other.db"), std::string::npos) << reason;
}

TEST_F(DatabaseTest, ACommandRunsEveryStatementOfItsText) {
    std::string error;
    // Three statements in one text, the last without a semicolon. The row with the NULL value
    // serves the check on missing values below.
    ASSERT_TRUE(execute("CREATE TABLE t (k TEXT PRIMARY KEY, v TEXT);"
                        "INSERT INTO t VALUES ('a', '甲'); INSERT INTO t VALUES ('b', NULL)",
                        &error))
        << error;
    EXPECT_EQ(error, "");
    TesselDBRowSet *rs = DBCreateRowSet(connection());
    ASSERT_EQ(DBRowSetOpen(rs, "SELECT k, v FROM t ORDER BY k"), 1);
    EXPECT_EQ(DBRowSetRowCount(rs), 2);
    EXPECT_EQ(DBRowSetColumnCount(rs), 2);
    EXPECT_EQ(cell(rs, 0, 1), "甲");
    EXPECT_EQ(cell(rs, 1, 0), "b");
    // Rows and columns count from 0, so in this 2 by 2 result row 2 and column 2 are the first
    // ones outside. NULL at (1, 1) also gives a negative number, so the sign alone does not tell a
    // missing value from a bad position.
    EXPECT_LT(DBRowSetValue(rs, 1, 1, nullptr, 0), 0) << "NULL has no value";
    EXPECT_LT(DBRowSetValue(rs, 2, 0, nullptr, 0), 0);
    EXPECT_LT(DBRowSetValue(rs, 0, 2, nullptr, 0), 0);
    DBRowSetFree(rs);
}

TEST_F(DatabaseTest, ARejectedStatementGivesTheDatabasesErrorText) {
    std::string error;
    EXPECT_FALSE(execute("INSERT INTO missing_table VALUES (1)", &error));
    EXPECT_EQ(error, "no such table: missing_table");
    TesselDBRowSet *rs = DBCreateRowSet(connection());
    // A failed open leaves the row set usable: it still gives its error text, counts 0 rows and
    // has to be freed.
    EXPECT_EQ(DBRowSetOpen(rs, "SELEC 1"), 0);
    EXPECT_EQ(hostText([&](char *o, int32_t s) { return DBRowSetErrorText(rs, o, s); }).text,
              "near \"SELEC\": syntax error");
    EXPECT_EQ(DBRowSetRowCount(rs), 0);
    DBRowSetFree(rs);
}

TEST_F(DatabaseTest, AnEmptyQueryResultHasItsColumnsAndNoRows) {
    ASSERT_TRUE(execute("CREATE TABLE t (a, b, c)"));
    TesselDBRowSet *rs = DBCreateRowSet(connection());
    // No rows is still a successful open. The column count comes from the query, not from a
    // fetched row, so it is 3 here.
    ASSERT_EQ(DBRowSetOpen(rs, "SELECT * FROM t"), 1);
    EXPECT_EQ(DBRowSetRowCount(rs), 0);
    EXPECT_EQ(DBRowSetColumnCount(rs), 3);
    DBRowSetFree(rs);
}

TEST_F(DatabaseTest, WhatWasWrittenIsThereAfterReopening) {
    ASSERT_TRUE(execute("CREATE TABLE kept (x); INSERT INTO kept VALUES (7)"));
    inst.reopen();
    TesselDBRowSet *rs = DBCreateRowSet(connection());
    ASSERT_EQ(DBRowSetOpen(rs, "SELECT x FROM kept"), 1);
    // The value was inserted as a number; cells are read as text, hence "7".
    EXPECT_EQ(cell(rs, 0, 0), "7");
    DBRowSetFree(rs);
}

TEST_F(DatabaseTest, ACommandHeldAcrossAReopenStillWorksAndFreesSafely) {
    // The command is made before the reopening and used after it. The execute helper would not do
    // here, as it makes a new command from a newly fetched connection.
    TesselDBCommand *cmd = DBCreateCommand(connection());
    inst.reopen();
    EXPECT_EQ(DBCommandExecute(cmd, "CREATE TABLE late (x)"), 1);
    DBCommandFree(cmd);
}

} // namespace
