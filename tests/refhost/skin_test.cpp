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

class Skin : public ::testing::Test {
protected:
    // The offered schemes are separated by bars, with blanks around them to be ignored. The blue
    // scheme has sound values. The green one has a colour without #, a font size that is not a
    // number, and no image keys, so it shows the defaults.
    Skin() {
        inst.setSysConfig("SysCofig", "SkinSchemeKind", " blue | green ");
        inst.writeFile("Skins.ini", paramset::platform::toCp936(
                                        "[blue]\r\nSkinSchemeName=蓝色\r\nModuleBackColor=#102030\r\n"
                                        "SysFontSize=11\r\nFormTitleBarBackImgStretch=1\r\n"
                                        "FormTitleBarBackImg=Image\\blue.png\r\n"
                                        "[green]\r\nModuleBackColor=102030\r\n"
                                        "SysFontSize=big\r\n"));
    }
    std::string scheme() { return hostText([](char *o, int32_t s) { return gsSysSkinScheme(o, s); }).text; }
    testsupport::TempInstallation inst;
};

TEST_F(Skin, WithoutAChosenSchemeTheFirstOfferedOneIsCurrent) {
    EXPECT_EQ(scheme(), "blue");
    // The digits after # are taken in the order written: #102030 gives 0x102030, with no exchange
    // of red and blue.
    EXPECT_EQ(gclModuleBackColor(), 0x102030);
    EXPECT_EQ(giSysFontSize(), 11);
    EXPECT_EQ(gclFormTitleBarBackImgStretch(), 1);
    // The image path comes back as the file spells it, backslash included.
    EXPECT_EQ(hostText([](char *o, int32_t s) { return gclFormTitleBarBackImg(o, s); }).text,
              "Image\\blue.png");
}

TEST_F(Skin, TheChosenSchemeIsReadAtEveryCallAndBadValuesGiveTheDefaults) {
    ASSERT_EQ(SetUserConfigParam("RunParameter", "CurrentSkinScheme", "green"), 0);
    // The choice is a user setting and takes effect at the next call, without reopening.
    EXPECT_EQ(scheme(), "green");
    EXPECT_EQ(gclModuleBackColor(), 0xFFFFFF) << "a colour without # is no colour";
    EXPECT_EQ(giSysFontSize(), 9);
    EXPECT_EQ(gclFormTitleBarBackImgStretch(), 0);
    // The green scheme has no such key, so this is the built-in default, as is the stretch value
    // of 0 above.
    EXPECT_EQ(gclFormBottomBarColor(), 0xF0F3F7);
}

TEST_F(Skin, ASchemesValuesAreReadByKey) {
    auto value = [](const char *scheme, const char *name) {
        return hostText([&](char *o, int32_t s) {
                   return GetSysSkinConfigParam(scheme, name, "none", o, s);
               }).text;
    };
    EXPECT_EQ(value("blue", "SkinSchemeName"), "蓝色");
    // A missing key in a known scheme and an unknown scheme both give the caller's default.
    EXPECT_EQ(value("green", "SkinSchemeName"), "none");
    EXPECT_EQ(value("unknown", "SkinSchemeName"), "none");
}

TEST_F(Skin, NumberedInformationIsShownFromTheCatalogue) {
    inst.writeFile("Messages.ini",
                   paramset::platform::toCp936("[Messages]\r\n105001=参数保存成功！\r\n"));
    // The list of shown boxes outlasts a test, so it is emptied before counting.
    TesselClearShownMessages();
    InforMsg(105001, "");
    ASSERT_EQ(TesselShownMessageCount(), 1);
    EXPECT_EQ(hostText([](char *o, int32_t s) { return TesselShownMessage(0, o, s); }).text,
              "参数保存成功！");
}

TEST(MainFrameNotices, AreKeptInOrderUntilCleared) {
    // Notices are kept by the host across tests, so the count is only certain after clearing.
    TesselClearMainFrameNotices();
    TesselRecordMainFrameNotice("WM_MAINFRAMEHELP");
    TesselRecordMainFrameNotice("CD_PAGESIZE max");
    ASSERT_EQ(TesselMainFrameNoticeCount(), 2);
    EXPECT_EQ(hostText([](char *o, int32_t s) { return TesselMainFrameNotice(1, o, s); }).text,
              "CD_PAGESIZE max");
    // Two notices have the indexes 0 and 1; asking for 2 fails with a negative result.
    EXPECT_LT(hostText([](char *o, int32_t s) { return TesselMainFrameNotice(2, o, s); }).result, 0);
    TesselClearMainFrameNotices();
    EXPECT_EQ(TesselMainFrameNoticeCount(), 0);
}

} // namespace
