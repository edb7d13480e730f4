// Opening an installation: its records, the folders the host reports, and
// what happens to the records when it is opened again.
#include "hosttext.h"
#include "support/installation.h"

#include <tessel_control.h>

#include "platform/codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using refhosttest::hostText;
using testsupport::SubAppEntry;
using testsupport::TempInstallation;

// Builds throwaway installations on disk and checks what the host makes of them. A test writes
// Tessel.ini through TempInstallation and then reads records, code lists and folders back through
// the host's C functions. A direct edit of Tessel.ini is followed by reopen() before the records
// are read, since they are made when an installation is opened. Record pointers belong to the host
// and are fetched again after reopening. Code lists arrive one call per code, so this helper
// gathers them into a vector in the order given.
std::vector<std::string> codes(void (*list)(TesselAppendProc, void *)) {
    std::vector<std::string> out;
    // The lambda captures nothing, which lets it convert to a plain function pointer; the vector
    // therefore travels through the untyped argument and is cast back here.
    list([](void *l,
            const char *code) { static_cast<std::vector<std::string> *>(l)->push_back(code); },
         &out);
    return out;
}

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three entries differ on purpose: ZVGS has all its fields filled, ZVFP is disabled
        // and has a backslash folder with no separator at its end, and ZVSB is enabled but names
        // no channel file. The order of these calls is the order the code lists must show.
        inst.addSubApp({"ZVGS", "申报纳税", "apps/ZVGS/", "ZVGS.ncc", "ZVGS.chn", 3, true});
        inst.addSubApp({"ZVFP", "发票管理", "apps\\ZVFP", "", "", 0, false});
        inst.addSubApp({"ZVSB", "社保缴费", "apps/ZVSB/", "ZVSB.ncc", "", 0, true});
    }
    TempInstallation inst;
};

TEST_F(RecordsTest, TheMainFrameRecordComesFromTesselIni) {
    TesselSubAppInfo *main = GetMainFrameInfo();
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->Code, "ZV");
    EXPECT_STREQ(main->DisplayName, "税务客户端");
    EXPECT_STREQ(main->CommFileName, "MainCommunication.ncc");
    EXPECT_STREQ(main->Folder, "");
    // VOCount gives 0 for a null collection as well, so this check is what tells an empty
    // collection from an absent one.
    EXPECT_NE(main->CommInfo, nullptr);
    EXPECT_EQ(VOCount(main->CommInfo), 0);
    EXPECT_EQ(GetpSubAppInfo("zv"), main) << "the main frame is found under its code too";
}

TEST_F(RecordsTest, SubApplicationRecordsCarryTheirFields) {
    TesselSubAppInfo *gs = GetpSubAppInfo("ZVGS");
    ASSERT_NE(gs, nullptr);
    EXPECT_STREQ(gs->DisplayName, "申报纳税");
    EXPECT_STREQ(gs->Folder, "apps/ZVGS/");
    EXPECT_STREQ(gs->CommFileName, "ZVGS.ncc");
    EXPECT_STREQ(gs->ChannelFileName, "ZVGS.chn");
    EXPECT_EQ(gs->Flag, 3);
    EXPECT_EQ(gs->Enabled, 1);
    // Pointers are compared, not fields: a lookup in another case must give the very same record,
    // or entries stored through one pointer would be missing from the other.
    EXPECT_EQ(GetpSubAppInfo("zvgs"), gs);

    TesselSubAppInfo *fp = GetpSubAppInfo("ZVFP");
    ASSERT_NE(fp, nullptr);
    EXPECT_STREQ(fp->Folder, "apps/ZVFP/") << "backslashes resolved, the separator added";
    EXPECT_EQ(fp->Enabled, 0);
    // Each of the two records has its own collection, so what one sub-application stores does not
    // appear under another.
    EXPECT_NE(fp->CommInfo, gs->CommInfo);
}

TEST_F(RecordsTest, UnknownCodesHaveNoRecord) {
    EXPECT_EQ(GetpSubAppInfo("ZVXX"), nullptr);
    // An empty code finds no record, although the path functions take the empty code to mean the
    // main frame (see the PathTest cases).
    EXPECT_EQ(GetpSubAppInfo(""), nullptr);
    EXPECT_EQ(GetpSubAppInfo(nullptr), nullptr);
}

TEST_F(RecordsTest, CodeListsFollowTheHostOrder) {
    EXPECT_EQ(codes(GetALLSubAppCodeList), (std::vector<std::string>{"ZVGS", "ZVFP", "ZVSB"}));
    // ZVFP was added as disabled, so it drops out here while the other two keep their relative
    // order.
    EXPECT_EQ(codes(GetEnabledSubAppCodeList), (std::vector<std::string>{"ZVGS", "ZVSB"}));
}

// Codes are listed as written: each once (the first time, in any case),
// blanks around them and empty items ignored, every record found by its code
// in any case however many there are.
TEST(RecordsOrder, EachListedCodeGivesOneRecordFoundInAnyCase) {
    TempInstallation inst;
    std::vector<SubAppEntry> apps;
    for (int i = 0; i < 40; ++i)
        apps.push_back({"App" + std::to_string(i), "", "", "", "", 0, true});
    inst.addSubApps(apps);
    // The list has nine items. One is empty and two (APP0, app2) repeat an earlier code in another
    // case, which leaves the six codes expected below.
    inst.setIniValue("Tessel.ini", "SubApps", "Order",
                     "App0, app1 ,,APP0,App2,app2,App3," + std::string("App4,") + "App5");
    inst.reopen();
    EXPECT_EQ(codes(GetALLSubAppCodeList),
              (std::vector<std::string>{"App0", "app1", "App2", "App3", "App4", "App5"}));
    for (const char *code : {"APP0", "app1", "App2", "aPP5"})
        ASSERT_NE(GetpSubAppInfo(code), nullptr) << code;
    // The record keeps the spelling of the Order list, app1, and takes neither that of the entry
    // added as App1 nor that of the query.
    EXPECT_STREQ(GetpSubAppInfo("APP1")->Code, "app1");
    // An entry for App6 was added above, but the Order list decides which codes get a record.
    EXPECT_EQ(GetpSubAppInfo("App6"), nullptr) << "not listed";

    std::string all;
    for (int i = 0; i < 40; ++i)
        all += (i ? "," : "") + std::string("App") + std::to_string(i);
    inst.setIniValue("Tessel.ini", "SubApps", "Order", all);
    inst.reopen();
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(GetpSubAppInfo(("APP" + std::to_string(i)).c_str()), nullptr) << i;
}

// One row of the path table. The three functions under test share a signature: a code, then a
// buffer and its size, with a length or a negative value as the result.
struct PathCase {
    const char *what;
    int32_t (*function)(const char *, char *, int32_t);
    const char *code;
    const char *relative; // to the installation folder; nullptr: no value
};

// Deriving from RecordsTest gives each case a fresh installation with the same three
// sub-applications.
class PathTest : public RecordsTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTest, FoldersAndFilesOfACode) {
    const PathCase &c = GetParam();
    auto t = hostText([&](char *o, int32_t s) { return c.function(c.code, o, s); });
    // A null relative path means the call must fail and leave the text empty. An empty string is
    // different: it stands for the installation folder itself.
    if (!c.relative) {
        EXPECT_LT(t.result, 0);
        EXPECT_EQ(t.text, "");
        return;
    }
    EXPECT_EQ(t.text, inst.path(c.relative));
    // The result counts the bytes of the text without its terminator.
    EXPECT_EQ(t.result, static_cast<int32_t>(t.text.size()));
}

// Codes are matched in any case, but the folder takes the record's spelling: zvgs leads to
// users/default/ZVGS/. The code ../x belongs to no record, so it fails instead of being pasted
// into a path that leaves the user folder.
INSTANTIATE_TEST_SUITE_P(
    Codes, PathTest,
    ::testing::Values(
        PathCase{"sub_app_path_empty", GetSubAppPath, "", ""},
        PathCase{"sub_app_path_main", GetSubAppPath, "ZV", ""},
        PathCase{"sub_app_path", GetSubAppPath, "ZVGS", "apps/ZVGS/"},
        PathCase{"sub_app_path_unknown", GetSubAppPath, "ZVXX", nullptr},
        PathCase{"user_path_main", GetSubAppUserPath, "ZV", "users/default/"},
        PathCase{"user_path_empty", GetSubAppUserPath, "", "users/default/"},
        PathCase{"user_path_sub_app", GetSubAppUserPath, "zvgs", "users/default/ZVGS/"},
        PathCase{"user_path_unknown", GetSubAppUserPath, "../x", nullptr},
        PathCase{"user_config", GetSubAppUserConfigFile, "", "users/default/UserSetting.ini"},
        PathCase{"user_config_sub_app", GetSubAppUserConfigFile, "ZVSB",
                 "users/default/ZVSB/UserSetting.ini"},
        PathCase{"common_config", GetSubAppCommonUserConfigFile, "", "users/CommonSetting.ini"},
        PathCase{"common_config_sub_app", GetSubAppCommonUserConfigFile, "ZVGS",
                 "users/ZVGS/CommonSetting.ini"}),
    [](const auto &param) { return std::string(param.param.what); });

TEST_F(RecordsTest, TheInstallationAndSystemDriveFoldersEndWithASeparator) {
    EXPECT_EQ(hostText(GetAppPath).text, inst.home());
    EXPECT_EQ(hostText(GetSystemDrive).text, inst.path("sysdrive/"));
}

// Kept at namespace scope because the destroy callback is a lambda without captures and has no
// other way to report. The test sets it to zero before use.
int destroyedEntries = 0;

TEST_F(RecordsTest, ReopeningDestroysWhatTheRecordsOwnedAndGivesFreshOnes) {
    static int entry = 0;
    destroyedEntries = 0;
    VOSetObject(GetpSubAppInfo("ZVGS")->CommInfo, "AUTHCOMMUNICATION", &entry,
                [](void *) { ++destroyedEntries; });
    inst.reopen();
    // Exactly one call is expected: zero would mean the entry leaked with the old record, two that
    // it was released twice.
    EXPECT_EQ(destroyedEntries, 1);
    // The record is looked up again because the one used before reopen() is gone, together with
    // its collection.
    EXPECT_EQ(VOCount(GetpSubAppInfo("ZVGS")->CommInfo), 0);
}

TEST(RecordsClosed, WithoutAnOpenInstallationThereIsNothing) {
    { TempInstallation inst; }
    // The temporary installation has already been destroyed at the end of its block, so these
    // calls check the state after closing, not just that of a host that opened nothing.
    EXPECT_EQ(GetMainFrameInfo(), nullptr);
    EXPECT_EQ(GetpSubAppInfo("ZV"), nullptr);
    EXPECT_LT(hostText(GetAppPath).result, 0);
    EXPECT_TRUE(codes(GetALLSubAppCodeList).empty());
}

TEST(RecordsConnections, DatabaseSectionsBecomeConnectionDescriptions) {
    TempInstallation inst;
    inst.addSubApp({"ZVGS", "申报纳税", "apps/ZVGS/", "", "", 0, true});
    // The file is stored in code page 936 while the literals here are UTF-8. It is decoded before
    // the sections are appended and encoded again as a whole, so the two encodings do not mix.
    std::string ini = paramset::platform::fromCp936(inst.readFile("Tessel.ini"));
    // The leading line break keeps the first header on a line of its own whatever the file ends
    // with. The main frame's section stands between those of ZVGS to show that sections are sorted
    // by owner, not by position.
    ini += "\r\n[SubApp.ZVGS.DB.1]\r\nNAME=GSDB\r\nDBTYPE=MSSQLSERVER\r\nDATASOURCE=db.local\r\n"
           "INITIAL_CATALOG=ZVGS\r\nUSERID=sa\r\nPASSWORD=pw\r\nDISPLAY=申报库\r\nENABLE=true\r\n"
           "\r\n[SubApp.ZVGS.DB.2]\r\nNAME=GSLOCAL\r\nDBTYPE=MSACCESS\r\nDISPLAY=本地库\r\n"
           "\r\n[MainFrame.DB.1]\r\nNAME=MAIN\r\nDBTYPE=ORACLE\r\n"
           "\r\n[subapp.zvgs.db.3]\r\nNAME=LATER\r\n";
    inst.writeFile("Tessel.ini", paramset::platform::toCp936(ini));
    inst.reopen();

    TesselValueObject *dbs = GetpSubAppInfo("ZVGS")->DBInfo;
    ASSERT_EQ(VOCount(dbs), 3) << "section names compare without regard to case";
    EXPECT_EQ(hostText([&](char *o, int32_t s) { return VONameAt(dbs, 1, o, s); }).text, "GSLOCAL");
    EXPECT_EQ(hostText([&](char *o, int32_t s) { return VONameAt(dbs, 2, o, s); }).text, "LATER");
    EXPECT_EQ(VOKindAt(dbs, 0), TESSEL_VO_OWNED);
    // A connection is filed under the NAME value of its section, not under the section's number,
    // and is found in any case.
    auto *gsdb = static_cast<TesselValueObject *>(VOGetObject(dbs, "gsdb", nullptr));
    ASSERT_NE(gsdb, nullptr);
    // The default is empty, so a key that was not carried over fails the comparisons below.
    auto entry = [&](const char *key) {
        return hostText([&](char *o, int32_t s) { return VOGetText(gsdb, key, "", o, s); }).text;
    };
    EXPECT_EQ(entry("DBTYPE"), "MSSQLSERVER");
    EXPECT_EQ(entry("INITIAL_CATALOG"), "ZVGS");
    EXPECT_EQ(entry("DISPLAY"), "申报库");
    EXPECT_EQ(entry("ENABLE"), "true");
    // Of the four sections added, one belongs to the main frame and goes to its own list.
    EXPECT_EQ(VOCount(GetMainFrameInfo()->DBInfo), 1);
}

// Opening a folder that is not a sound installation fails with one line and
// leaves no installation open.
struct BadInstallation {
    const char *what;
    const char *tesselIni; // nullptr: no Tessel.ini at all
    const char *reason;    // part of the message
};

class BadInstallationTest : public ::testing::TestWithParam<BadInstallation> {};

TEST_P(BadInstallationTest, OpeningFailsWithAOneLineMessage) {
    const BadInstallation &c = GetParam();
    // The installation starts out sound and open; only its Tessel.ini is then replaced or removed,
    // so the failure comes from that file.
    TempInstallation inst;
    if (c.tesselIni)
        inst.writeFile("Tessel.ini", c.tesselIni);
    else
        std::remove(inst.path("Tessel.ini").c_str());
    char message[512];
    EXPECT_LT(TesselOpenInstallation(inst.home().c_str(), message, sizeof message), 0);
    std::string text = message;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // The installation that was open before the failed call is gone too: a refused folder does not
    // leave the previous records in place.
    EXPECT_EQ(GetMainFrameInfo(), nullptr);
}

// In the not_cp936 case, 0x81 opens a two-byte character and the carriage return after it cannot
// be its second byte. In the last case zv equals ZV without regard to case, so one code would name
// two records.
INSTANTIATE_TEST_SUITE_P(
    Folders, BadInstallationTest,
    ::testing::Values(
        BadInstallation{"missing_ini", nullptr, "Tessel.ini is missing"},
        BadInstallation{"no_main_frame", "[SubApps]\r\nOrder=A\r\n", "[MainFrame] has no Code"},
        BadInstallation{"not_cp936", "[MainFrame]\r\nCode=ZV\r\nDisplayName=\x81\r\n",
                        "not a code page 936 text"},
        BadInstallation{"root_system_drive",
                        "[Installation]\r\nSystemDrive=/\r\n[MainFrame]\r\nCode=ZV\r\n",
                        "SystemDrive must not be the root folder"},
        BadInstallation{"main_code_as_sub_app",
                        "[MainFrame]\r\nCode=ZV\r\n[SubApps]\r\nOrder=zv\r\n",
                        "main frame's code"}),
    [](const auto &param) { return std::string(param.param.what); });

TEST(RecordsOpen, AMissingFolderFailsWithoutACrash) {
    char message[512];
    EXPECT_LT(TesselOpenInstallation("/nonexistent/paramset-installation", message, sizeof message),
              0);
    EXPECT_NE(std::string(message).find("does not exist"), std::string::npos) << message;
    // A null folder must give a failure code as well, without being read as a string.
    EXPECT_LT(TesselOpenInstallation(nullptr, message, sizeof message), 0);
}

} // namespace
