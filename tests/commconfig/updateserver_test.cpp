/*
 * Tests saving the update server, which goes to two places: the user settings and the first server
 * of an editable AUTHCOMMUNICATION entry in MainCommunication.ncc. The user settings are written
 * even when the file cannot be changed, and the return value tells only whether the file was. An
 * optional text names a store that failed. Files are compared byte for byte, so a save may touch
 * nothing but the address and port.
 */
#include "commconfig/updateserver.h"
#include "host/hostlib.h"
#include "platform/codec.h"
#include "support/installation.h"

#include <gtest/gtest.h>

#include <string>

using paramset::commconfig::SaveUpdateServer;
using testsupport::TempInstallation;
using testsupport::testData;
namespace host = paramset::host;

namespace {

// Head, entries and tail are joined as plain text, so a test can work out the expected file by
// replacing one piece of it.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n<COMMUNICATIONS>\n";
const std::string kTail = "</COMMUNICATIONS>\n</ROOT>\n";

// One entry with two servers. The second is there to show that a save changes the first alone; it
// has no port. The ext text goes in as markup and carries the readonly marks.
std::string communication(const std::string &name, const std::string &ext, const std::string &ip,
                          const std::string &inner = "") {
    return "<C><NAME>" + name + "</NAME><EXT>" + ext + "</EXT><SERVERS><S><SERVERIP>" + ip +
           "</SERVERIP><PORT>80</PORT>" + inner +
           "</S><S><SERVERIP>second</SERVERIP></S></SERVERS></C>\n";
}

std::string userSetting(const char *name) {
    return host::GetUserConfigParam("AUTHCOMMUNICATION", name, "<none>");
}

} // namespace

class UpdateServer : public ::testing::Test {
protected:
    TempInstallation inst;
};

TEST_F(UpdateServer, StoresTheTrimmedServerInTheUserSettingsAndTheFile) {
    const std::string original = testData("commfiles/main-gb2312.ncc");
    inst.writeFile("MainCommunication.ncc", original);
    // Blanks and tabs around both values are dropped before they go to either place.
    EXPECT_TRUE(SaveUpdateServer("  up.example.test\t", " 8443 "));
    EXPECT_EQ(userSetting("ip"), "up.example.test");
    EXPECT_EQ(userSetting("port"), "8443");

    // The two replacements cover 19 and 10 characters of the old text. All else, including the
    // GB2312 encoding of the file, has to come through unchanged.
    std::string expected = original;
    expected.replace(expected.find("update.example.test"), 19, "up.example.test");
    expected.replace(expected.find("<PORT>8001"), 10, "<PORT>8443");
    EXPECT_EQ(inst.readFile("MainCommunication.ncc"), expected);
}

TEST_F(UpdateServer, ChoosesTheFirstEditableCommunicationNamedExactly) {
    // Every case saves the same server, "new" with port 81, and differs only in the file. An entry
    // that is read-only, named differently or without servers does not end the search; the next
    // one is tried. Of several readonly marks in one entry the last counts: 1 then 0 is editable,
    // 0 then 1 is not.
    struct Case {
        const char *what;
        std::string body;
        bool changed;
        const char *changedIp; // the old address that becomes "new"
    } cases[] = {
        {"read-only is skipped",
         communication("AUTHCOMMUNICATION", "<E name=\"readonly\" value=\"1\"/>", "ro"), false, ""},
        {"the last readonly child decides",
         communication("AUTHCOMMUNICATION",
                       "<E name=\"readonly\" value=\"1\"/><E name=\"readonly\" value=\"0\"/>", "a"),
         true, "a"},
        {"the last readonly child decides, the other way",
         communication("AUTHCOMMUNICATION",
                       "<E name=\"readonly\" value=\"0\"/><E name=\"readonly\" value=\"1\"/>", "a"),
         false, ""},
        {"the readonly name is exact",
         communication("AUTHCOMMUNICATION", "<E name=\"ReadOnly\" value=\"1\"/>", "a"), true, "a"},
        {"the communication name is exact",
         communication("authcommunication", "", "lower") +
             communication("AUTHCOMMUNICATION", "", "b"),
         true, "b"},
        {"after a read-only one, the next editable one",
         communication("AUTHCOMMUNICATION", "<E name=\"readonly\" value=\"1\"/>", "ro") +
             communication("AUTHCOMMUNICATION", "", "c"),
         true, "c"},
        {"one without SERVERS is passed over",
         "<C><NAME>AUTHCOMMUNICATION</NAME></C>\n" + communication("AUTHCOMMUNICATION", "", "d"),
         true, "d"},
        {"no such communication", communication("OTHER", "", "o"), false, ""},
    };
    for (const auto &c : cases) {
        const std::string original = kHead + c.body + kTail;
        inst.writeFile("MainCommunication.ncc", original);
        EXPECT_EQ(SaveUpdateServer("new", "81"), c.changed) << c.what;
        std::string expected = original;
        if (c.changed) {
            // The old address and port are matched together, which picks out the first server of
            // the chosen entry and no other.
            const std::string from =
                "<SERVERIP>" + std::string(c.changedIp) + "</SERVERIP><PORT>80</PORT>";
            expected.replace(expected.find(from), from.size(),
                             "<SERVERIP>new</SERVERIP><PORT>81</PORT>");
        }
        EXPECT_EQ(inst.readFile("MainCommunication.ncc"), expected) << c.what;
        // Checked in every case, also where no entry could be changed: the settings do not wait
        // for the file.
        EXPECT_EQ(userSetting("ip"), "new") << c.what;
    }
}

TEST_F(UpdateServer, ChangesOnlyTheFieldsTheServerHas) {
    const std::string original =
        kHead +
        "<C><NAME>AUTHCOMMUNICATION</NAME><SERVERS><S><SERVERIP>x</SERVERIP></S></SERVERS></C>" +
        kTail;
    inst.writeFile("MainCommunication.ncc", original);
    // Still a success: the server has no PORT element, and none is added for the 82.
    EXPECT_TRUE(SaveUpdateServer("y", "82"));
    std::string expected = original;
    expected.replace(expected.find("<SERVERIP>x<"), 12, "<SERVERIP>y<");
    EXPECT_EQ(inst.readFile("MainCommunication.ncc"), expected);
}

TEST_F(UpdateServer, WithoutAUsableFileOnlyTheUserSettingsChange) {
    EXPECT_FALSE(SaveUpdateServer("a.test", "1"));
    // A missing file is not created by the save.
    EXPECT_FALSE(inst.exists("MainCommunication.ncc"));
    EXPECT_EQ(userSetting("ip"), "a.test");

    inst.writeFile("MainCommunication.ncc", "<ROOT><COMMUNICATIONS>");
    EXPECT_FALSE(SaveUpdateServer("b.test", "2"));
    // A file that does not parse is left exactly as it was and not repaired or replaced.
    EXPECT_EQ(inst.readFile("MainCommunication.ncc"), "<ROOT><COMMUNICATIONS>");
    EXPECT_EQ(userSetting("port"), "2");

    // A text the file's encoding cannot hold: false, the file as it was.
    const std::string gb = testData("commfiles/main-gb2312.ncc");
    inst.writeFile("MainCommunication.ncc", gb);
    EXPECT_FALSE(SaveUpdateServer("\xF0\x9F\x98\x80", "3"));
    EXPECT_EQ(inst.readFile("MainCommunication.ncc"), gb);
}

TEST_F(UpdateServer, EveryStoreThatCannotTakeTheServerIsNamed) {
    const std::string file = inst.path("MainCommunication.ncc");
    std::string failure;
    // No file, or none with an editable update server: the user settings hold it.
    EXPECT_FALSE(SaveUpdateServer("a.test", "1", &failure));
    // False with an empty text means there was nothing to change in the file, which is no failure
    // because the settings hold the server.
    EXPECT_EQ(failure, "");
    inst.writeFile(
        "MainCommunication.ncc",
        kHead + communication("AUTHCOMMUNICATION", "<E name=\"readonly\" value=\"1\"/>", "ro") +
            kTail);
    EXPECT_FALSE(SaveUpdateServer("a.test", "1", &failure));
    EXPECT_EQ(failure, "");
    // A file that is there and cannot be changed.
    for (const std::string &bytes :
         {std::string("<ROOT><COMMUNICATIONS>"), testData("commfiles/main-gb2312.ncc")}) {
        inst.writeFile("MainCommunication.ncc", bytes);
        // Cleared each time, so a text left from the round before cannot pass for a new one.
        failure.clear();
        EXPECT_FALSE(SaveUpdateServer("\xF0\x9F\x98\x80", "3", &failure));
        // Only the start is fixed, with the file's path in it; the reason after it differs between
        // the two files.
        EXPECT_EQ(failure.rfind("升级服务器文件[" + file + "]保存失败：", 0), 0u) << failure;
        EXPECT_EQ(inst.readFile("MainCommunication.ncc"), bytes);
    }
    // The user settings refused, the file written.
    inst.writeFile("MainCommunication.ncc", testData("commfiles/main-gb2312.ncc"));
    // Last in the test, as the refusal would affect every save after it.
    inst.refuseUserSettingWrites();
    failure.clear();
    // True although the settings failed, since the file took the server. A caller therefore has to
    // look at the text as well as the return value.
    EXPECT_TRUE(SaveUpdateServer("b.test", "2", &failure));
    EXPECT_EQ(failure, "用户设置[AUTHCOMMUNICATION]ip保存失败");
}
