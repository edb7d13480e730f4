// The run parameters page's settings without a window: what loading reads,
// what saving writes, and what a refused write answers.
#include "settings/runparammodel.h"

#include "support/installation.h"

#include "host/hostlib.h"
#include "platform/codec.h"

#include <gtest/gtest.h>

namespace {

using paramset::settings::RunParamLimit;
using paramset::settings::RunParamModel;
namespace host = paramset::host;

// load puts "-请选择-" ahead of these names, so a model index is one higher than the index here: the
// second name is inputMethod 2.
const std::vector<std::string> kInputMethods = {"英语", "中文(简体) - 拼音", "中文(简体) - 五笔"};

class RunParamSettings : public ::testing::Test {
protected:
    static std::string stored(const char *name) {
        return host::GetUserConfigParam("RunParameter", name, "<none>");
    }
    // ASSERT_TRUE returns from the function it stands in, so this helper must return void, and a
    // refused write ends the helper but not the test that called it.
    static void store(const char *name, const char *value) {
        ASSERT_TRUE(host::SetUserConfigParam("RunParameter", name, value));
    }
    static RunParamModel loaded() {
        RunParamModel m;
        m.load(kInputMethods);
        return m;
    }

    // Google Test builds a new fixture for each test, so every test starts with its own
    // installation. The static helpers reach it through the host, where it is open.
    testsupport::TempInstallation inst;
};

TEST_F(RunParamSettings, LoadReadsTheStoredValuesAndWhatTheInstallationOffers) {
    // Splitting at "|" gives " blue ", "green", an empty piece and a lone space; after trimming,
    // only blue and green are left.
    inst.setSysConfig("SysCofig", "SkinSchemeKind", " blue |green|| ");
    inst.writeFile("Skins.ini", "[blue]\r\nSkinSchemeName=Blue\r\nSkinSchemeJPEG=blue.png\r\n"
                                "[green]\r\nSkinSchemeName=Green\r\n");
    store("CurrentSkinScheme", "green");
    store("SysIME", "中文(简体) - 拼音");
    store("GetFKAtStartup", "1");
    store("ShowHelpInfo", "yes");
    store("StartupVelmoraIM", "1");
    // Out-of-range stored numbers are moved to the nearest bound: 0 months becomes 1, and 35 items
    // becomes 20.
    store("MaxMonths", "0");
    store("MaxItems", "35");
    const RunParamModel m = loaded();
    ASSERT_EQ(m.inputMethods.size(), 4u);
    EXPECT_EQ(m.inputMethods[0], "-请选择-");
    EXPECT_EQ(m.inputMethod, 2u);
    EXPECT_TRUE(m.getFKAtStartup);
    EXPECT_FALSE(m.showHelpInfo) << "only \"1\" is on";
    EXPECT_FALSE(m.instantMessagingOffered) << "frame ZV";
    EXPECT_FALSE(m.startupInstantMessaging) << "not offered, so it is saved as 0";
    ASSERT_EQ(m.schemes.size(), 2u) << "keys trimmed, empty pieces dropped";
    EXPECT_EQ(m.schemes[0].key + "," + m.schemes[0].name + "," + m.schemes[0].picture,
              "blue,Blue,blue.png");
    EXPECT_EQ(m.schemes[1].key, "green");
    EXPECT_EQ(m.scheme, "green");
    EXPECT_EQ(m.loadedScheme, "green");
    EXPECT_EQ(m.maxMonths.value, 1);
    EXPECT_EQ(m.maxItems.value, 20);
    EXPECT_EQ(m.picturePath(m.schemes[0]), inst.path("Image/blue.png"));
}

TEST_F(RunParamSettings, ALimitTakesItsFallbackWithoutANumberAndStaysInItsRange) {
    struct Case {
        const char *text;
        int months, items;
    };
    // Text without a number gives the fallback, which for both limits equals the upper bound (12
    // and 20). "13" tells the ranges apart: it is cut to 12 months but kept as 13 items.
    const Case cases[] = {{"", 12, 20}, {"abc", 12, 20}, {"0", 1, 1},   {"-3", 1, 1},
                          {"7", 7, 7},  {"13", 12, 13},  {"99", 12, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        RunParamModel m;
        m.maxMonths.set(c.text);
        m.maxItems.set(c.text);
        EXPECT_EQ(m.maxMonths.value, c.months);
        EXPECT_EQ(m.maxItems.value, c.items);
        EXPECT_EQ(m.maxMonths.text(), std::to_string(c.months));
    }
}

TEST_F(RunParamSettings, SaveWritesEveryValueAndALaterLoadComesBackEqual) {
    // A stored name that is not in the offered list selects index 0, the "-请选择-" entry.
    store("SysIME", "nothing installed");
    RunParamModel m = loaded();
    EXPECT_EQ(m, loaded()) << "nothing changed yet";
    EXPECT_EQ(m.inputMethod, 0u);
    m.getFKAtStartup = true;
    EXPECT_NE(m, loaded());
    m.inputMethod = 3;
    m.scheme = "green";
    m.maxMonths.set("6");
    ASSERT_TRUE(m.save().ok());
    EXPECT_EQ(stored("GetFKAtStartup"), "1");
    EXPECT_EQ(stored("ShowHelpInfo"), "0");
    EXPECT_EQ(stored("SysIME"), "中文(简体) - 五笔");
    EXPECT_EQ(stored("StartupVelmoraIM"), "0");
    EXPECT_EQ(stored("CurrentSkinScheme"), "green");
    EXPECT_EQ(stored("MaxMonths"), "6");
    EXPECT_EQ(stored("MaxItems"), "20");
    // A fresh load takes loadedScheme from the stored setting, now "green", so the saved model
    // needs the same value before the two can compare equal.
    m.loadedScheme = "green";
    EXPECT_EQ(m, loaded());

    RunParamModel none = loaded();
    none.inputMethod = 0;
    ASSERT_TRUE(none.save().ok());
    EXPECT_EQ(stored("SysIME"), "-请选择-") << "the drop-down's text is what is stored";
}

// Writing the chosen scheme leaves loadedScheme alone, so "blue" is still there to be put back
// after "green" has been stored.
TEST_F(RunParamSettings, ASchemePreviewIsWrittenAtOnceAndTheLoadedOneRestoredOnClose) {
    store("CurrentSkinScheme", "blue");
    RunParamModel m = loaded();
    EXPECT_FALSE(m.schemeDiffersFromLoaded());
    m.scheme = "green";
    EXPECT_TRUE(m.schemeDiffersFromLoaded());
    ASSERT_TRUE(m.writeChosenScheme().ok());
    EXPECT_EQ(stored("CurrentSkinScheme"), "green");
    ASSERT_TRUE(m.writeLoadedScheme().ok());
    EXPECT_EQ(stored("CurrentSkinScheme"), "blue");
}

TEST_F(RunParamSettings, AWriteTheHostRefusesIsReportedWithTheSettingThatFailed) {
    RunParamModel m = loaded();
    // Loading comes first because reads give only defaults once the settings file has become a
    // folder.
    inst.refuseUserSettingWrites();
    const auto saved = m.save();
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.failed, "[RunParameter]GetFKAtStartup") << "the first write stops the save";
    EXPECT_EQ(saved.message, "用户设置[RunParameter]GetFKAtStartup写入失败！");
    m.scheme = "green";
    EXPECT_EQ(m.writeChosenScheme().failed, "[RunParameter]CurrentSkinScheme");
    // Restoring the loaded scheme is a write too, so it reports the refusal in the same way.
    EXPECT_FALSE(m.writeLoadedScheme().ok());
}

} // namespace
