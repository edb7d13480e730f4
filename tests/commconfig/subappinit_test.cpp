/*
 * Tests the loading of communication files into the host's records and the running of the database
 * upgrade script, both against a temporary installation. The first fixture registers
 * sub-applications, writes their files and reopens the installation; a load then fills the
 * CommInfo list of each record, where the tests look the entries up. The second fixture writes a
 * script, runs the upgrade and queries the same database through the host's own connection.
 * Problems show in the returned result, in the log files or in both, and the tests fix which.
 * Settings have to be in place before the installation is reopened.
 */
#include "commconfig/subappinit.h"
#include "host/paramstring.h"
#include "host/valueobject.h"
#include "platform/codec.h"
#include "support/installation.h"

#include <tessel.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <string>

using namespace paramset;
using testsupport::SubAppEntry;
using testsupport::TempInstallation;

namespace {

std::string commFile(const std::string &names) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><COMMUNICATIONS>";
    size_t pos = 0;
    while (pos <= names.size()) {
        size_t comma = names.find(',', pos);
        if (comma == std::string::npos)
            comma = names.size();
        xml +=
            "<C><NAME>" + names.substr(pos, comma - pos) +
            "</NAME><SERVERS><S><SERVERIP>10.0.0.1</SERVERIP><PORT>8001</PORT></S></SERVERS></C>";
        pos = comma + 1;
    }
    return xml + "</COMMUNICATIONS></ROOT>\n";
}

// Null when the list has no such entry. The cast relies on the list holding nothing but
// TCommuniConfig objects. The pointer belongs to the list, and the next load that replaces the
// entries makes it invalid.
TCommuniConfig *entry(host::SubAppInfo *record, const std::string &name) {
    return static_cast<TCommuniConfig *>(
        host::ValueObject(record->CommInfo).GetObject(name, nullptr));
}

class SubAppInit : public ::testing::Test {
protected:
    // Four cases side by side: GS is enabled with a good file, FP is the same but disabled, SB
    // names a file that does not exist, and NO has only blanks for a file name. The reopening
    // comes last so that the host sees all of it.
    void SetUp() override {
        inst.writeFile("MainCommunication.ncc", commFile("AUTHCOMMUNICATION,MAINBIZ"));
        inst.addSubApp({"GS", "申报", "apps/GS/", "GS.ncc", "", 0, true});
        inst.addSubApp({"FP", "发票", "apps/FP/", "FP.ncc", "", 0, false});
        inst.addSubApp({"SB", "社保", "apps/SB/", "missing.ncc", "", 0, true});
        inst.addSubApp({"NO", "无", "apps/NO/", "   ", "", 0, true});
        inst.writeFile("apps/GS/GS.ncc", commFile("GSCOMM"));
        inst.writeFile("apps/FP/FP.ncc", commFile("FPCOMM"));
        inst.reopen();
    }
    TempInstallation inst;
};

TEST_F(SubAppInit, InitLoadsTheMainFrameAndEverySubApplication) {
    auto result = commconfig::InitSubModelParameter();
    EXPECT_TRUE(result.ok);
    // SB and NO have nothing to load, yet the result is a plain success without text.
    EXPECT_EQ(result.text, "");
    host::SubAppInfo *main = host::GetMainFrameInfo();
    // Found in lower case although the file has it in capitals: the lookup ignores case.
    ASSERT_NE(entry(main, "authcommunication"), nullptr);
    EXPECT_EQ(entry(main, "MAINBIZ")->GetServer(0)->port, 8001);
    EXPECT_NE(entry(host::GetpSubAppInfo("GS"), "GSCOMM"), nullptr);
    EXPECT_NE(entry(host::GetpSubAppInfo("FP"), "FPCOMM"), nullptr);
    EXPECT_EQ(host::ValueObject(host::GetpSubAppInfo("SB")->CommInfo).Count(), 0);
    EXPECT_EQ(host::ValueObject(host::GetpSubAppInfo("NO")->CommInfo).Count(), 0);
}

TEST_F(SubAppInit, ReInitTakesOnlyTheEnabledSubApplications) {
    // Run without a full load before it, so FP's list is still empty and stays so. FP has a valid
    // file; only its flag keeps it out.
    EXPECT_TRUE(commconfig::ReInitAppNetConfig().ok);
    EXPECT_NE(entry(host::GetpSubAppInfo("GS"), "GSCOMM"), nullptr);
    EXPECT_EQ(entry(host::GetpSubAppInfo("FP"), "FPCOMM"), nullptr);
}

TEST_F(SubAppInit, LoadingAgainReplacesEveryStoredEntry) {
    commconfig::InitSubModelParameter();
    host::SubAppInfo *gs = host::GetpSubAppInfo("GS");
    TCommuniConfig *first = entry(gs, "GSCOMM");
    inst.writeFile("apps/GS/GS.ncc", commFile("GSCOMM,OTHER"));
    commconfig::InitSubModelParameter();
    // Two and not three: the earlier GSCOMM is replaced, not kept beside the new one. The old
    // pointer may only be compared from here on, not followed.
    EXPECT_EQ(host::ValueObject(gs->CommInfo).Count(), 2);
    EXPECT_NE(entry(gs, "GSCOMM"), first); // the old object was released by the host
    EXPECT_NE(entry(gs, "OTHER"), nullptr);
}

TEST_F(SubAppInit, AFileThatCannotBeLoadedKeepsTheListAndGoesToTheDebugLog) {
    commconfig::InitSubModelParameter();
    host::SubAppInfo *gs = host::GetpSubAppInfo("GS");
    TCommuniConfig *before = entry(gs, "GSCOMM");
    // The XML breaks off in the middle, after one name has already been seen.
    inst.writeFile("apps/GS/GS.ncc", "<ROOT><COMMUNICATIONS><C><NAME>X</NAME>");
    auto result = commconfig::InitSubModelParameter();
    // A broken file of one sub-application does not make the whole load fail; only the log tells
    // of it.
    EXPECT_TRUE(result.ok);
    // The very same object as before: the old entries are given up only once the new file has been
    // read completely.
    EXPECT_EQ(entry(gs, "GSCOMM"), before);
    std::string log = inst.readFile("log/Debug.log");
    EXPECT_NE(log.find("]加载失败,请检查!"), std::string::npos) << log;
    EXPECT_NE(log.find("apps/GS/GS.ncc"), std::string::npos) << log;
    // With the parser's reason: where and what.
    EXPECT_NE(log.find("]加载失败,请检查!\n原因：line 1: "), std::string::npos) << log;
    // A missing file is not worth a log line.
    EXPECT_EQ(log.find("missing.ncc"), std::string::npos) << log;
}

// A host record without a communication list: the loaded entries have
// nowhere to go and are freed (the leak checker of the sanitizer build sees
// any that are not).
TEST_F(SubAppInit, ARecordWithoutACommunicationListLoadsNothingAndKeepsNothing) {
    host::SubAppInfo *gs = host::GetpSubAppInfo("GS");
    TesselValueObject *list = gs->CommInfo;
    gs->CommInfo = nullptr;
    EXPECT_TRUE(commconfig::InitSubModelParameter().ok);
    // The list is put back before the check, so that its count can be read and the record is whole
    // again for the host.
    gs->CommInfo = list;
    EXPECT_EQ(host::ValueObject(list).Count(), 0);
    EXPECT_NE(entry(host::GetMainFrameInfo(), "MAINBIZ"), nullptr); // the others loaded
}

class UpgradeScript : public ::testing::Test {
protected:
    // The upgrade reads its script as code page 936, so the UTF-8 literals of the tests are
    // converted on the way to the file.
    void script(const std::string &utf8) {
        inst.writeFile("AppComs/DB/MainDBUpScript.ini", platform::toCp936(utf8));
    }
    // Returns the first column of each row, each value followed by ";", so "三;" means exactly one
    // row and "" means none. The row set is freed here; the connection stays with the host.
    std::string query(const std::string &sql) {
        char note[256];
        TesselDBConnection *c = GetDBConnection("MainAppCon", note, sizeof note);
        EXPECT_NE(c, nullptr);
        TesselDBRowSet *rs = DBCreateRowSet(c);
        EXPECT_EQ(DBRowSetOpen(rs, sql.c_str()), 1);
        std::string out;
        for (int32_t r = 0; r < DBRowSetRowCount(rs); ++r) {
            char buf[256];
            DBRowSetValue(rs, r, 0, buf, sizeof buf);
            out += std::string(buf) + ";";
        }
        DBRowSetFree(rs);
        return out;
    }
    TempInstallation inst;
};

TEST_F(UpgradeScript, AMissingScriptIsSuccess) {
    auto result = commconfig::UpdateZVData();
    EXPECT_TRUE(result.ok);
}

TEST_F(UpgradeScript, AFailingStatementDoesNotStopTheOthers) {
    // Only the section for the database in use runs, and its name matches in either case: here
    // [sqlite], elsewhere [SQLITE]. Statement b fails, c must still insert its row, and the empty
    // d counts as nothing to do.
    script("[MSSQL]\ns1=CREATE TABLE wrong(x)\n"
           "[sqlite]\n"
           "a=CREATE TABLE t(v TEXT)\n"
           "b=INSERT INTO missing VALUES('x')\n"
           "c=INSERT INTO t VALUES('三')\n"
           "d=\n");
    auto result = commconfig::UpdateZVData();
    EXPECT_FALSE(result.ok);
    std::string message = host::GetParamValue(result.text, "ResultMsgStr");
    EXPECT_NE(message.find("missing"), std::string::npos) << message;
    EXPECT_EQ(query("SELECT v FROM t"), "三;");
    std::string log = inst.readFile("log/DB.log");
    // The tag is matched with the spelling the log really has.
    EXPECT_NE(log.find("[eror]SQL:INSERT INTO missing VALUES('x')\n原因："), std::string::npos)
        << log;
}

TEST_F(UpgradeScript, OnlyTheLastFailureIsReported) {
    // Two statements fail with a good one between them; the message has to speak of the second
    // failure, the one on nothere2.
    script("[SQLITE]\na=SELECT * FROM nothere1\nb=CREATE TABLE ok(v)\nc=SELECT * FROM nothere2\n");
    auto result = commconfig::UpdateZVData();
    EXPECT_FALSE(result.ok);
    std::string message = host::GetParamValue(result.text, "ResultMsgStr");
    EXPECT_NE(message.find("nothere2"), std::string::npos) << message;
}

TEST_F(UpgradeScript, AMissingSectionRunsNothing) {
    script("[ORACLE]\na=CREATE TABLE t(v)\n");
    EXPECT_TRUE(commconfig::UpdateZVData().ok);
    // Asks sqlite_master because it exists in every SQLite database; a query on t itself would
    // fail to open if the table is rightly absent.
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name='t'"), "0;");
}

// A statement whose bytes are not code page 936 cannot run; it fails by
// itself, named by its key, and the others run.
TEST_F(UpgradeScript, AStatementThatDoesNotDecodeFailsAloneNamedByItsKey) {
    // Written as raw bytes, since script() converts from UTF-8 and could not produce an invalid
    // text. In code page 936, 81 opens a two-byte character that 20 cannot complete, while C8 FD
    // is 三.
    inst.writeFile("AppComs/DB/MainDBUpScript.ini",
                   "[SQLITE]\na=CREATE TABLE t(v TEXT)\nbad=INSERT INTO t VALUES('\x81\x20')\n"
                   "c=INSERT INTO t VALUES('\xc8\xfd')\n");
    auto result = commconfig::UpdateZVData();
    EXPECT_FALSE(result.ok);
    const std::string message = host::GetParamValue(result.text, "ResultMsgStr");
    // rfind with position 0 tests for a prefix; what follows it is the decoder's own reason and is
    // left open.
    EXPECT_EQ(message.rfind("数据库升级脚本[" + inst.path("AppComs/DB/MainDBUpScript.ini") +
                                "]的语句[bad]无法解码，未执行: ",
                            0),
              0u)
        << message;
    // The single row proves that both a, before the bad statement, and c, after it, ran.
    EXPECT_EQ(query("SELECT v FROM t"), "三;");
    EXPECT_NE(inst.readFile("log/DB.log").find("的语句[bad]无法解码"), std::string::npos);
}

// Without the connection no statement can run: the upgrade fails with the
// query's own message instead of passing for one that ran.
TEST_F(UpgradeScript, WithoutTheMainConnectionTheUpgradeFails) {
    inst.setIniValue("Tessel.ini", "Databases", "MainAppCon", "");
    // Without reopening, the host would go on with the connection it already knows.
    inst.reopen();
    script("[SQLITE]\na=CREATE TABLE t(v)\n");
    auto result = commconfig::UpdateZVData();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(host::GetParamValue(result.text, "ResultMsgStr"), "[MainAppCon]数据库连接未初始化！");
}

// A script that is there but cannot be read is not "no script": it fails
// with the reason, and nothing runs.
TEST_F(UpgradeScript, AScriptInPlaceOfWhichStandsAFolderIsAFailure) {
    // A folder under the script's name exists, so a mere test for existence passes, but it cannot
    // be read as a file.
    std::filesystem::create_directories(inst.path("AppComs/DB/MainDBUpScript.ini"));
    auto result = commconfig::UpdateZVData();
    EXPECT_FALSE(result.ok);
    const std::string message = host::GetParamValue(result.text, "ResultMsgStr");
    // The reason is taken from the standard error code, so the test does not depend on the
    // platform's wording.
    EXPECT_EQ(message,
              "数据库升级脚本[" + inst.path("AppComs/DB/MainDBUpScript.ini") +
                  "]读取失败: " + std::make_error_code(std::errc::is_a_directory).message());
}

} // namespace
