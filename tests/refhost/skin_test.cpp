// Skin schemes and window calls of the host: the current scheme, its values
// read at every call, and what the host main window is told.
#include "hosttext.h"
#include "support/installation.h"

#include "platform/codec.h"

#include <tessel_control.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using refhosttest::hostText;

// Sets up two schemes, one with usable values and one with malformed or absent ones, and checks
// what the getters make of them. The offered schemes come from SysConfig.ini, the chosen one from
// the user's settings, and the values from that scheme's section in Skins.ini. Tests change those
// files between calls without reopening the installation. The message and notice tests use lists
// that the host keeps and that outlast a single call, so they clear them first.
class Skin : public ::testing::Test {
protected:
    Skin() {
        // The names are separated by bars and padded with blanks, which must be trimmed before
        // they can match the sections [blue] and [green].
        inst.setSysConfig("SysCofig", "SkinSchemeKind", " blue | green ");
        inst.writeFile("Skins.ini",
                       paramset::platform::toCp936(
                           "[blue]\r\nSkinSchemeName=蓝色\r\nModuleBackColor=#102030\r\n"
                           "SysFontSize=11\r\nFormTitleBarBackImgStretch=1\r\n"
                           "FormTitleBarBackImg=Image\\blue.png\r\n"
                           "[green]\r\nModuleBackColor=102030\r\n"
                           "SysFontSize=big\r\n"));
    }
    std::string scheme() {
        return hostText([](char *o, int32_t s) { return gsSysSkinScheme(o, s); }).text;
    }
    testsupport::TempInstallation inst;
};

TEST_F(Skin, WithoutAChosenSchemeTheFirstOfferedOneIsCurrent) {
    EXPECT_EQ(scheme(), "blue");
    // The six hex digits are read as one number with red in the highest byte: #102030 gives
    // 0x102030.
    EXPECT_EQ(gclModuleBackColor(), 0x102030);
    EXPECT_EQ(giSysFontSize(), 11);
    EXPECT_EQ(gclFormTitleBarBackImgStretch(), 1);
    // The image name comes back as written, with its backslash and without a folder in front.
    EXPECT_EQ(hostText([](char *o, int32_t s) { return gclFormTitleBarBackImg(o, s); }).text,
              "Image\\blue.png");
}

TEST_F(Skin, TheChosenSchemeIsReadAtEveryCallAndBadValuesGiveTheDefaults) {
    ASSERT_EQ(SetUserConfigParam("RunParameter", "CurrentSkinScheme", "green"), 0);
    EXPECT_EQ(scheme(), "green");
    EXPECT_EQ(gclModuleBackColor(), 0xFFFFFF) << "a colour without # is no colour";
    // The text big is no number, so the size falls back to 9; it is not brought to the nearest
    // limit as a number out of range is.
    EXPECT_EQ(giSysFontSize(), 9);
    EXPECT_EQ(gclFormTitleBarBackImgStretch(), 0);
    // The green section has no such key; each getter has a default of its own.
    EXPECT_EQ(gclFormBottomBarColor(), 0xF0F3F7);
}

// What the scheme file holds reaches the windows only as a colour and a
// font size they can use; anything else is logged once.
TEST_F(Skin, ColoursAndFontSizesAreHeldToWhatAWindowCanUse) {
    struct Case {
        const char *colour;
        int32_t expectedColour;
        const char *size;
        int32_t expectedSize;
        bool logged;
    };
    // A general number parser would accept the signs in #-00001 and #+12345, so the six characters
    // must be checked as hex digits. Numeric sizes are brought to the nearest limit: -4 gives 6,
    // and the 20-digit number, too large for 64 bits, must end at 72 and not wrap round.
    const Case cases[] = {
        {"#0a0B0c", 0x0A0B0C, "12", 12, false},
        {"#-00001", 0xFFFFFF, "2147483647", 72, true},
        {"#+12345", 0xFFFFFF, "99999999999999999999", 72, true},
        {"#12345G", 0xFFFFFF, "-4", 6, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        inst.setIniValue("Skins.ini", "blue", "ModuleBackColor", c.colour);
        inst.setIniValue("Skins.ini", "blue", "SysFontSize", c.size);
        EXPECT_EQ(gclModuleBackColor(), c.expectedColour);
        EXPECT_EQ(giSysFontSize(), c.expectedSize);
        // The second read gives the host a chance to log the same value again, which the check at
        // the end of the loop rules out.
        EXPECT_EQ(giSysFontSize(), c.expectedSize);
        const std::string log = inst.readFile("log/Debug.log");
        const std::string colourLine =
            std::string("Skins.ini: ModuleBackColor=") + c.colour + " is no colour #RRGGBB";
        const std::string sizeLine = std::string("Skins.ini: SysFontSize=") + c.size +
                                     " is outside 6 to 72; " + std::to_string(c.expectedSize) +
                                     " is used";
        // The log grows from case to case, but each expected line contains its own value, so an
        // earlier case cannot satisfy a later one. For the usable values the comparison demands
        // that no line is present.
        EXPECT_EQ(log.find(colourLine) != std::string::npos, c.logged) << log;
        EXPECT_EQ(log.find(sizeLine) != std::string::npos, c.logged) << log;
        if (c.logged) {
            EXPECT_EQ(log.find(sizeLine), log.rfind(sizeLine)) << "logged once";
        }
    }
}

TEST_F(Skin, ASchemesValuesAreReadByKey) {
    auto value = [](const char *scheme, const char *name) {
        return hostText([&](char *o, int32_t s) {
                   return GetSysSkinConfigParam(scheme, name, "none", o, s);
               })
            .text;
    };
    EXPECT_EQ(value("blue", "SkinSchemeName"), "蓝色");
    // A scheme without the key and a scheme without a section both give the caller's default.
    EXPECT_EQ(value("green", "SkinSchemeName"), "none");
    EXPECT_EQ(value("unknown", "SkinSchemeName"), "none");
}

TEST_F(Skin, NumberedInformationIsShownFromTheCatalogue) {
    inst.writeFile("Messages.ini",
                   paramset::platform::toCp936("[Messages]\r\n105001=参数保存成功！\r\n"));
    TesselClearShownMessages();
    InforMsg(105001, "");
    ASSERT_EQ(TesselShownMessageCount(), 1);
    EXPECT_EQ(hostText([](char *o, int32_t s) { return TesselShownMessage(0, o, s); }).text,
              "参数保存成功！");
}

TEST(MainFrameNotices, AreKeptInOrderUntilCleared) {
    TesselClearMainFrameNotices();
    TesselRecordMainFrameNotice("WM_MAINFRAMEHELP");
    TesselRecordMainFrameNotice("CD_PAGESIZE max");
    ASSERT_EQ(TesselMainFrameNoticeCount(), 2);
    EXPECT_EQ(hostText([](char *o, int32_t s) { return TesselMainFrameNotice(1, o, s); }).text,
              "CD_PAGESIZE max");
    // Indexes start at 0, so 2 equals the count and must fail.
    EXPECT_LT(hostText([](char *o, int32_t s) { return TesselMainFrameNotice(2, o, s); }).result,
              0);
    TesselClearMainFrameNotices();
    EXPECT_EQ(TesselMainFrameNoticeCount(), 0);
}

} // namespace
