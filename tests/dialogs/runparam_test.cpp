/*
 * Checks the run-parameter page through its settings: a test stores values in the RunParameter
 * section, opens a page, works its controls by calling their handlers directly, then reads back
 * the settings, the controls and the recorded message boxes. The page takes over stored values as
 * it is created, so a test stores them before it calls open(). Each test starts with a new
 * installation and emptied message records from the base fixture.
 */
#include "windowtest.h"

#include "controlkit/flatedit.h"
#include "frames/mainthread.h"
#include "host/hostlib.h"
#include "pages/frm_sysrunparaminner.h"
#include "platform/codec.h"

#include <tessel_control.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolBar>

namespace {

using namespace paramset::frames;
using namespace paramset::pages;
namespace host = paramset::host;

class RunParam : public windowtest::WindowTest {
protected:
    RunParam() {
        // Both files must exist before a page is created: the scheme buttons take their captions
        // from the first, and the save test expects the text of entry 105001 from the second. The
        // message file is written in code page 936, while the tests compare the shown text with
        // the plain literal.
        writeSkinSchemes();
        inst.writeFile("Messages.ini",
                       paramset::platform::toCp936("[Messages]\r\n105001=参数保存成功！\r\n"));
    }

    static std::string stored(const char *name) {
        // The fallback is a text that no test expects, so a setting that was not written cannot
        // pass for an empty or "0" one.
        return host::GetUserConfigParam("RunParameter", name, "<none>");
    }
    static void store(const char *name, const char *value) {
        host::SetUserConfigParam("RunParameter", name, value);
    }

    std::unique_ptr<Tfrm_SysRunParamInner> open() {
        // The caller owns the page. Used as a temporary, as in open()->cbxIME, it lives until the
        // end of that full expression, which is long enough for one check.
        return std::unique_ptr<Tfrm_SysRunParamInner>(createFrame<Tfrm_SysRunParamInner>());
    }
};

TEST_F(RunParam, StoredLimitsAreShownClampedAndANonNumberShowsTheDefault) {
    struct Case {
        const char *months, *items, *shownMonths, *shownItems;
    };
    // Months run from 1 to 12 and items from 1 to 20, with the upper bound as the default. So
    // "abc" gives 12 and "" gives 20, "0" is raised to 1, "35" is cut to 20 and "99" to 12, while
    // "7" is kept.
    const Case cases[] = {{"abc", "", "12", "20"}, {"0", "35", "1", "20"}, {"99", "7", "12", "7"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.months);
        store("MaxMonths", c.months);
        store("MaxItems", c.items);
        auto page = open();
        EXPECT_EQ(page->edtMaxMonths->text().toStdString(), c.shownMonths);
        EXPECT_EQ(page->edtMaxItems->text().toStdString(), c.shownItems);
    }
}

TEST_F(RunParam, LeavingALimitEditClampsItAndAnEmptyOneFallsBackToTheDefault) {
    auto page = open();
    page->edtMaxMonths->setText("");
    // setText() moves no focus, so the test calls the exit handler itself; the clamping under test
    // happens there.
    page->edtMaxMonths->OnExit();
    EXPECT_EQ(page->edtMaxMonths->text().toStdString(), "12");
    page->edtMaxItems->setText("25");
    page->edtMaxItems->OnExit();
    EXPECT_EQ(page->edtMaxItems->text().toStdString(), "20");
    page->edtMaxItems->setText("0");
    page->edtMaxItems->OnExit();
    EXPECT_EQ(page->edtMaxItems->text().toStdString(), "1");
    EXPECT_EQ(page->edtMaxItems->maxLength(), 2);
}

TEST_F(RunParam, TheStoredInputMethodIsSelectedIgnoringCaseAndAnUnknownOneSelectsNoChoice) {
    store("SysIME", "英语");
    EXPECT_EQ(open()->cbxIME->currentText().toStdString(), "英语");
    store("SysIME", "中文(简体) - 拼音");
    EXPECT_EQ(open()->cbxIME->currentIndex(), 2);
    store("SysIME", "Not Installed");
    // The page is kept in a variable here because two checks look at the same one. Index 0 is the
    // prompt entry, which stands for no choice.
    auto page = open();
    EXPECT_EQ(page->cbxIME->currentIndex(), 0);
    EXPECT_EQ(page->cbxIME->currentText().toStdString(), "-请选择-");
}

TEST_F(RunParam, SchemeButtonsFollowTheInstallationsSchemes) {
    inst.setSysConfig("SysCofig", "SkinSchemeKind", "");
    auto none = open();
    // isHidden() is asked instead of isVisible() because this page is never shown: its children
    // would all count as not visible, but only those hidden explicitly count as hidden.
    for (QRadioButton *b : {none->rbnQC, none->rbnYG, none->rbnCT, none->rbnXC})
        EXPECT_TRUE(b->isHidden());

    // Five schemes meet four buttons. The spaces around "green" must be trimmed for its section to
    // be found, and the last button ends up with "C" because the fifth scheme is put where the
    // fourth, "B", was.
    inst.setSysConfig("SysCofig", "SkinSchemeKind", "blue| green |a|b|c");
    inst.writeFile("Skins.ini",
                   "[blue]\r\nSkinSchemeName=Blue\r\n[green]\r\nSkinSchemeName=Green\r\n"
                   "[a]\r\nSkinSchemeName=A\r\n[b]\r\nSkinSchemeName=B\r\n"
                   "[c]\r\nSkinSchemeName=C\r\n");
    store("CurrentSkinScheme", "green");
    auto five = open();
    EXPECT_EQ(five->rbnYG->text().toStdString(), "Green");
    EXPECT_TRUE(five->rbnYG->isChecked());
    EXPECT_EQ(five->rbnXC->text().toStdString(), "C") << "the fifth overwrites the fourth";
    EXPECT_FALSE(five->rbnXC->isHidden());
}

// Checking a button writes the setting and recolours the page at once, before any save; closing
// without saving has to reverse both. The expected colours are the ModuleToolBarColor values of
// writeSkinSchemes(), so the two must be changed together.
TEST_F(RunParam, ChoosingASchemeRestylesAtOnceAndCloseUndoesIt) {
    store("CurrentSkinScheme", "blue");
    auto page = open();
    ASSERT_TRUE(page->rbnQC->isChecked());
    EXPECT_EQ(page->ModuleToolbar->palette().color(QPalette::Window), QColor(0xA0, 0xC0, 0xE0));
    page->rbnYG->setChecked(true);
    EXPECT_EQ(stored("CurrentSkinScheme"), "green");
    EXPECT_EQ(page->ModuleToolbar->palette().color(QPalette::Window), QColor(0xA0, 0xE0, 0xA0))
        << "the open page took the new scheme";
    page->tbtnCloseClick();
    EXPECT_EQ(stored("CurrentSkinScheme"), "blue");
    EXPECT_EQ(page->ModuleToolbar->palette().color(QPalette::Window), QColor(0xA0, 0xC0, 0xE0));
}

TEST_F(RunParam, SaveWritesEverySettingAndSaysSo) {
    store("CurrentSkinScheme", "blue");
    // Stored as "1" beforehand so that the "0" expected after saving proves a write: a box that is
    // not offered is saved as unchecked, not left as it was.
    store("StartupVelmoraIM", "1");
    auto page = open();
    EXPECT_TRUE(page->chkStartupVelmoraIM->isHidden()) << "the installation does not offer it";
    page->chkGetFK->setChecked(true);
    page->cbxIME->setCurrentIndex(1);
    page->rbnYG->setChecked(true);
    page->edtMaxMonths->setText("6");
    page->tbtSaveClick();
    EXPECT_EQ(stored("GetFKAtStartup"), "1");
    EXPECT_EQ(stored("ShowHelpInfo"), "0");
    EXPECT_EQ(stored("SysIME"), "英语");
    EXPECT_EQ(stored("StartupVelmoraIM"), "0");
    EXPECT_EQ(stored("CurrentSkinScheme"), "green");
    EXPECT_EQ(stored("MaxMonths"), "6");
    // The items edit was not touched, yet its default is written too: saving stores what the
    // controls show, not just what has changed.
    EXPECT_EQ(stored("MaxItems"), "20");
    ASSERT_EQ(TesselShownMessageCount(), 1);
    char text[256];
    TesselShownMessage(0, text, sizeof text);
    EXPECT_STREQ(text, "参数保存成功！");
}

// Saving has to clamp the limits itself, as the exit handler has not run. The edit is corrected
// along with the setting, so the page shows what was stored.
TEST_F(RunParam, ALimitStillBeingTypedIsSavedClamped) {
    auto page = open();
    page->edtMaxMonths->setText("0"); // the tool button takes no focus: the edit is not left
    page->tbtSaveClick();
    EXPECT_EQ(stored("MaxMonths"), "1");
    EXPECT_EQ(page->edtMaxMonths->text().toStdString(), "1");
}

TEST_F(RunParam, AFailedWriteIsShownAndThePageStaysAsItWas) {
    store("CurrentSkinScheme", "blue");
    auto page = open();
    page->show();
    // Writes are refused only after the page is open, so opening is not affected. The notices are
    // cleared next, so that whatever opening and showing sent does not count.
    inst.refuseUserSettingWrites();
    TesselClearMainFrameNotices();
    page->tbtSaveClick();
    ASSERT_EQ(TesselShownMessageCount(), 1) << "the failure, not the success message";
    char text[256];
    TesselShownMessage(0, text, sizeof text);
    // The message names GetFKAtStartup, and it is the only one: the other settings do not add a
    // message each.
    EXPECT_STREQ(text, "用户设置[RunParameter]GetFKAtStartup写入失败！");
    EXPECT_TRUE(windowtest::mainFrameNotices().empty()) << "the page is not reset";
    EXPECT_TRUE(page->isVisible());

    TesselClearShownMessages();
    // With writes still refused, the preview fails first and putting the old scheme back on close
    // fails second, which gives one message each. The main frame still receives no notice.
    page->rbnYG->setChecked(true);
    ASSERT_EQ(TesselShownMessageCount(), 1) << "the preview could not be written";
    page->tbtnCloseClick();
    EXPECT_EQ(TesselShownMessageCount(), 2) << "nor the scheme put back";
    EXPECT_TRUE(windowtest::mainFrameNotices().empty());
}

TEST_F(RunParam, TheInstantMessagingBoxIsOfferedOnlyToTheA01FrameWhenTheInstallationSaysSo) {
    inst.setSysConfig("individuation", "StartupVelmoraIMCtrl", "1");
    inst.setSysConfig("individuation", "StartupVelmoraIMHint", "启动即时通讯");
    EXPECT_TRUE(open()->chkStartupVelmoraIM->isHidden()) << "frame code ZV";
    std::string ini = paramset::platform::fromCp936(inst.readFile("Tessel.ini"));
    // The count 7 is the length of "Code=ZV"; the new text may be longer. If the entry were not
    // found, replace() would throw out_of_range and the test would fail there instead of going on
    // with the old code.
    ini.replace(ini.find("Code=ZV"), 7, "Code=A01");
    inst.writeFile("Tessel.ini", paramset::platform::toCp936(ini));
    // The installation is opened again so that the changed frame code takes effect before the page
    // is created.
    inst.reopen();
    store("StartupVelmoraIM", "");
    auto page = open();
    EXPECT_FALSE(page->chkStartupVelmoraIM->isHidden());
    EXPECT_EQ(page->chkStartupVelmoraIM->text().toStdString(), "启动即时通讯");
    EXPECT_FALSE(page->chkStartupVelmoraIM->isChecked()) << "a stored empty value is not 1";
}

} // namespace
