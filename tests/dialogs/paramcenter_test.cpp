// The parameter centre off screen, on a copy of the demo installation: its
// channel files, its function catalogue and the demo page library, run
// through the reference host.
#include "windowtest.h"

#include "qtsupport/modalwatch.h"

#include "support/hostrecord.h"

#include "controlkit/kavopanel.h"
#include "controlkit/pngimagebutton.h"
#include "frames/mainthread.h"
#include "host/paramstring.h"
#include "paramcenter/channelloader.h"
#include "paramcenter/frm_paramcenter.h"
#include "paramcenter/listmenu/velmorapopupmenu.h"
#include "paramcenter/menubar/menubar.h"
#include "platform/codec.h"
#include "platform/dynlib.h"
#include "platform/windowmessages.h"

#include <paramset.h>
#include <tessel_control.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <string>
#include <vector>

namespace {

namespace pc = paramset::paramcenter;
using paramset::menubar::TMenuStyle;
using paramset::menubar::TVmMenus;

using windowtest::shownMessages;

// The calls to the usage tracking that the reference host has noted, oldest first. They add up
// until TesselClearEnvUpdateCalls(), so a test clears them before the step it wants to look at.
std::vector<std::string> envCalls() {
    return testsupport::hostRecord(TesselEnvUpdateCallCount, TesselEnvUpdateCall);
}

// Hidden items are included unless visibleOnly is set. The strip keeps every channel as an item
// and merely hides those without room, so the full list tells which channels exist and the visible
// one how many fit.
std::vector<std::string> titles(TVmMenus &menus, bool visibleOnly = false) {
    std::vector<std::string> out;
    for (int i = 0; i < menus.Count(); ++i)
        if (!visibleOnly || menus.Items(i)->Visible())
            out.push_back(menus.Items(i)->Title().trimmed().toStdString());
    return out;
}

// Counts the calls that begin with the prefix, whatever their arguments. rfind(prefix, 0) looks at
// position 0 alone, so a prefix found further inside a call does not count.
int functionCallsWith(const std::string &prefix) {
    int count = 0;
    for (const std::string &call :
         testsupport::hostRecord(TesselFunctionCallCount, TesselFunctionCall))
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// Gives -1 when no item is selected.
int selectedIndex(TVmMenus &menus) {
    for (int i = 0; i < menus.Count(); ++i)
        if (menus.Items(i)->Selected())
            return i;
    return -1;
}

class ParamCenter : public windowtest::WindowTest {
protected:
    ParamCenter() {
        // The demo files must be in place before the first open(). Tests then change single
        // settings on top of this copy.
        windowtest::copyDemoInstallation(inst);
        TesselClearEnvUpdateCalls();
        TesselClearFunctionCalls();
    }
    // The centre goes first, because it works on the channels that the second call frees. The
    // channel list lives outside the fixture, so freeing it keeps one test's channels from showing
    // up in the next. The main frame belongs to the base and is still there at this point.
    ~ParamCenter() override {
        centre.reset();
        paramset::paramcenter::FreeConfigChannelList();
    }

    // reset() evaluates its argument first, so the new centre would be built while an old one
    // still exists. Tests that open twice therefore call centre.reset() themselves before the
    // second open(). Processing the events lets the layout that show() set off settle before
    // anything is measured.
    pc::Tfrm_ParamCenter *open(const std::string &params = "") {
        centre.reset(paramset::frames::createFrame<pc::Tfrm_ParamCenter>(mainFrame.get(), params));
        centre->show();
        QApplication::processEvents();
        return centre.get();
    }
    // This and the next two reach into the open centre, so they need open() to have run and no
    // reset() since.
    TVmMenus &channels() { return centre->TopMenuList->Menus(); }
    TVmMenus &menus() { return centre->menubarLeft->Menus(); }
    TVmMenus &subMenus() { return centre->mnbrSubMenu->Menus(); }
    // Looks at direct children alone, since the controls inside a page are widgets too. The last
    // child is the one added latest. Null means that the page area is empty.
    QWidget *page() const {
        const auto pages =
            centre->pnlContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        return pages.isEmpty() ? nullptr : pages.back();
    }
    // The demo pages print the function code they were started with in lblCode. Without a page, or
    // on a page that has no such label, the result is empty.
    std::string pageCode() const {
        QWidget *p = page();
        auto *code = p ? p->findChild<QLabel *>(QStringLiteral("lblCode")) : nullptr;
        return code ? code->text().toStdString() : "";
    }
    // Works on the demo pages only: the field is looked up by name and used without a check for
    // null.
    void edit(const char *text) {
        page()
            ->findChild<QLineEdit *>(QStringLiteral("edtValue"))
            ->setText(QString::fromUtf8(text));
    }
    void press(const char *button) {
        page()->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    }

    // Null until open() and again after reset().
    std::unique_ptr<pc::Tfrm_ParamCenter> centre;
};

// The order matters as much as the names, because the tests pick channels by index: 0 is the
// system settings, 1 the tax channel with the demo pages, 2 the business parameters and 8 the
// third-party applications.
const std::vector<std::string> kDemoChannels = {"系统设置", "申报纳税", "业务参数",
                                                "发票管理", "社保缴费", "社保查询",
                                                "缴费提醒", "单位信息", "第三方应用"};

TEST_F(ParamCenter, OpensOnTheFirstChannelsFirstMenuWithTheChannelsOfEveryApplication) {
    open();
    // The window title follows the selected channel, while the label in the title bar keeps the
    // name of the centre.
    EXPECT_EQ(centre->windowTitle().toStdString(), "系统设置");
    EXPECT_EQ(centre->lblSysTitle->text().toStdString(), "参数设置中心");
    EXPECT_EQ(titles(channels()), kDemoChannels);
    EXPECT_EQ(selectedIndex(channels()), 0);
    EXPECT_EQ(titles(menus()),
              (std::vector<std::string>{"网络设置", "数据库设置", "系统运行参数", "证书设置"}));
    // The first menu has sub-menus: their row shows and the first runs.
    EXPECT_FALSE(centre->pnlSubMenu->isHidden());
    EXPECT_EQ(titles(subMenus()), (std::vector<std::string>{"升级服务器与代理", "业务服务器"}));
    EXPECT_EQ(selectedIndex(subMenus()), 0);
    EXPECT_FALSE(centre->btnTips->isHidden());
}

TEST_F(ParamCenter, FramesHideTheirChannels) {
    inst.setIniValue("Tessel.ini", "MainFrame", "Code", "ZVA02");
    // The frame code was changed on disk after the host had opened the installation, so it has to
    // be opened again for the new code to count.
    inst.reopen();
    open();
    std::vector<std::string> expected = kDemoChannels;
    // The hidden channel is the last of the list, so dropping the last entry gives the expected
    // rest.
    expected.pop_back();
    EXPECT_EQ(titles(channels()), expected) << "an A02 frame hides the third-party channel";
    centre.reset();
    // The frame code stays as it was. The value 0 alone switches the hiding off and brings all
    // nine channels back.
    inst.setSysConfig("SysCofig", "NeedHideThridPartInNSGL", "0");
    open();
    EXPECT_EQ(titles(channels()), kDemoChannels);
}

TEST_F(ParamCenter, TheOverflowListTakesTheChannelsTheStripCannotHold) {
    open();
    // The overflow list holds an item for each of the nine channels at all times. What changes is
    // the visibility: an item shows in the list exactly when it has no room on the strip, so item
    // 7 is the first one listed when seven fit.
    auto &listed = centre->PopMenuList->Menus();
    ASSERT_EQ(listed.Count(), 9);
    EXPECT_EQ(titles(channels(), true).size(), 7u)
        << "seven slots of 101 beside the margin and the button in the opening width";
    EXPECT_FALSE(centre->btnMore->isHidden());
    EXPECT_TRUE(listed.Items(7)->Visible());
    EXPECT_FALSE(listed.Items(6)->Visible());
    EXPECT_LE(centre->btnMore->geometry().right(), centre->pnlChannel->width());

    // The left margin takes 34 and each slot 101. Four channels need 34 + 4 x 101 = 438 and fit
    // into 500; five would need 539.
    centre->resize(500, 560);
    QApplication::processEvents();
    EXPECT_EQ(titles(channels(), true).size(), 4u);
    EXPECT_TRUE(listed.Items(4)->Visible());
    EXPECT_LE(centre->btnMore->geometry().right(), centre->pnlChannel->width());

    centre->resize(1100, 560);
    QApplication::processEvents();
    EXPECT_EQ(titles(channels(), true).size(), 9u);
    EXPECT_TRUE(centre->btnMore->isHidden());
    for (int i = 0; i < listed.Count(); ++i)
        EXPECT_FALSE(listed.Items(i)->Visible()) << i;

    // Room for every channel but not for » as well: » is not needed.
    const int frame = centre->width() - centre->imgTopRight->width();
    // The row becomes 34 + 9 x 101 + 5 + 2 = 950 wide, two pixels more than the nine channels
    // need. A layout that set the button's width aside beforehand would move a channel to the list
    // for no reason.
    centre->resize(34 + 9 * 101 + 5 + frame + 2, 560);
    QApplication::processEvents();
    EXPECT_EQ(titles(channels(), true).size(), 9u);
    EXPECT_TRUE(centre->btnMore->isHidden());
    EXPECT_LE(centre->TopMenuList->geometry().right(), centre->imgTopRight->width());

    // At this width eight slots would need 34 + 8 x 101 = 842, so the last channel is in the list
    // again and can be chosen from there.
    centre->resize(820, 560);
    QApplication::processEvents();
    listed.Items(8)->SetSelected(true);
    ASSERT_NE(centre->CurrentChannel(), nullptr);
    EXPECT_EQ(centre->CurrentChannel()->ID, "00-0005")
        << "the list shows a channel as the bar does";
}

TEST_F(ParamCenter, AThirdPartyChannelWithOneMenuHasNoLeftMenu) {
    open();
    // With a single menu there is nothing to choose, so the left menu goes and its function runs
    // at once. Going to a channel with several menus must bring the left menu back.
    channels().Items(8)->SetSelected(true);
    EXPECT_TRUE(centre->pnlMenu->isHidden());
    EXPECT_EQ(pageCode(), "功能 40010-05-01");
    channels().Items(1)->SetSelected(true);
    EXPECT_FALSE(centre->pnlMenu->isHidden());
}

TEST_F(ParamCenter, APageWithUnsavedEditsKeepsTheUserUntilSavedAndIsAskedEveryTime) {
    // A channel that moved would open its first page: the modal database
    // dialog.
    const qtsupport::NoModalWindowExpected noDialog;
    open();
    channels().Items(1)->SetSelected(true);
    ASSERT_EQ(pageCode(), "功能 20010-01-01");
    // The edit alone makes the page hold on to the user; nothing has been saved yet.
    edit("十五日");
    TesselClearShownMessages();
    // SetSelected() acts like a click on the item and may be turned down by the page. The
    // selection must then be back on the old item, so that the bars agree with the page on
    // display.
    channels().Items(0)->SetSelected(true);
    EXPECT_EQ(selectedIndex(channels()), 1) << "the channel does not move";
    menus().Items(1)->SetSelected(true);
    EXPECT_EQ(selectedIndex(menus()), 0) << "nor the menu";
    EXPECT_EQ(pageCode(), "功能 20010-01-01");
    EXPECT_EQ(shownMessages().size(), 2u) << "asked again at every attempt";

    press("btnSave");
    // Saving puts the value into the parameter string that the centre holds for the page. After
    // that the same menu change goes through without a question.
    EXPECT_EQ(paramset::host::GetParamValue(centre->Model().PageParams, "DemoValue"), "十五日");
    menus().Items(1)->SetSelected(true);
    EXPECT_EQ(selectedIndex(menus()), 1);
    // What follows ^ in a function code are parameters for the page, and they reach it together
    // with the code.
    EXPECT_EQ(pageCode(), "功能 20010-01-02^mode=template");
    EXPECT_EQ(centre->pnlContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1)
        << "the previous page was closed";

    // A sub-menu change asks the same.
    menus().Items(2)->SetSelected(true);
    ASSERT_EQ(titles(subMenus()), (std::vector<std::string>{"增值税", "企业所得税"}));
    edit("13%");
    subMenus().Items(1)->SetSelected(true);
    EXPECT_EQ(selectedIndex(subMenus()), 0);
    press("btnDiscard");
    // Neither the discarded edit nor the value saved on the earlier page is left in the parameter
    // string.
    EXPECT_TRUE(centre->Model().PageParams.find("DemoValue") == std::string::npos);
    subMenus().Items(1)->SetSelected(true);
    EXPECT_EQ(selectedIndex(subMenus()), 1);
    EXPECT_EQ(pageCode(), "功能 20010-02-02");
}

TEST_F(ParamCenter, AFunctionThatCannotRunSaysWhyAndTheMenuKeepsItsSelection) {
    open();
    channels().Items(2)->SetSelected(true);
    ASSERT_EQ(titles(menus()), (std::vector<std::string>{"申报数据同步", "发票数据同步"}));
    TesselClearShownMessages();
    // The second menu's service is not running. The first menu must stay selected, as its page is
    // still the one shown, and the message names the menu by its title.
    menus().Items(1)->SetSelected(true);
    EXPECT_EQ(selectedIndex(menus()), 0);
    EXPECT_EQ(shownMessages(),
              (std::vector<std::string>{"“发票数据同步”的服务尚未启动，暂时无法打开。"}));
}

TEST_F(ParamCenter, TheModulesOwnPagesRunInThePageArea) {
    open();
    menus().Items(2)->SetSelected(true);
    ASSERT_NE(page(), nullptr);
    // These pages come from the module and not from the demo library, so they have no lblCode and
    // are told apart by their object names.
    EXPECT_EQ(page()->objectName().toStdString(), "Tfrm_SysRunParamInner");
    menus().Items(3)->SetSelected(true);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->objectName().toStdString(), "Tfrm_CertConfigInner");
    EXPECT_EQ(centre->pnlContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(ParamCenter, ASingleFunctionTakesThePagesSizeAndCaption) {
    // A ConfigFuncCode in the opening parameters makes this a single-function centre: no channels,
    // no menus, and a window that fits the page.
    open("ConfigFuncCode=20010-01-01");
    EXPECT_TRUE(centre->pnlChannel->isHidden());
    EXPECT_TRUE(centre->pnlMenu->isHidden());
    EXPECT_EQ(pageCode(), "功能 20010-01-01");
    EXPECT_EQ(centre->width(), 640);
    // The page's 420 is the height of the page area; the title bar comes on top of it.
    EXPECT_EQ(centre->height(), 420 + centre->pnl_Titile->height());
    EXPECT_EQ(centre->lblSysTitle->text().toStdString(), "申报期限提醒");
    EXPECT_FALSE(centre->sbtn_Max->isHidden());
    EXPECT_EQ(functionCallsWith("ExecuteFuncEx"), 1) << "its sub-application was prepared";
}

TEST_F(ParamCenter, ASinglePagesDefaultAnswerFallsBackToTheIncomingSize) {
    // The code asks for width 820, height 0 and canResize 1, which count as defaults and give way
    // to the incoming 700, 480 and 0. The caption is not a default, so it is kept.
    std::string params = paramset::host::SetParamValue(
        "", "ConfigFuncCode", "20010-01-01^width=820,height=0,canResize=1,caption=提醒");
    params = paramset::host::SetParamValue(params, "width", "700");
    params = paramset::host::SetParamValue(params, "height", "480");
    params = paramset::host::SetParamValue(params, "canResize", "0");
    open(params);
    EXPECT_EQ(centre->width(), 700);
    EXPECT_EQ(centre->height(), 480 + centre->pnl_Titile->height());
    EXPECT_TRUE(centre->sbtn_Max->isHidden()) << "canResize 1 falls back to the incoming 0";
    EXPECT_EQ(centre->lblSysTitle->text().toStdString(), "提醒");
}

// A page may ask for any size: the window takes what the screen offers, and
// its title bar stays on the screen even over a main window near its top.
TEST_F(ParamCenter, ASinglePageLargerThanTheScreenGetsTheScreen) {
    // The main window is 100 high at the very top. A centre 560 high placed around its middle
    // would start at 50 - 280 = -230, with the title bar out of reach.
    mainFrame->setGeometry(0, 0, 1000, 100);
    // The first size is the largest int, so it has to be limited before the height of the title
    // bar is added, or the sum overflows. The second is too large in its height alone, which is
    // why the width below is checked as an upper bound and the height as equal.
    for (const char *size : {"width=2147483647,height=2147483647", "width=640,height=5000"}) {
        SCOPED_TRACE(size);
        // Cleared in each round, so that the line found below belongs to this size and not to the
        // one before.
        TesselClearDebugLog();
        open(std::string("ConfigFuncCode=20010-01-01^") + size);
        const QRect area = centre->screen()->availableGeometry();
        EXPECT_LE(centre->width(), area.width());
        EXPECT_EQ(centre->height(), area.height());
        EXPECT_GE(centre->geometry().top(), area.top());
        EXPECT_GE(centre->geometry().left(), area.left());
        bool logged = false;
        for (const std::string &line :
             testsupport::hostRecord(TesselDebugLogCount, TesselDebugLogLine))
            logged = logged || line.find("does not fit") != std::string::npos;
        EXPECT_TRUE(logged);
        // Closed here because the next open() would otherwise build its centre beside this one.
        centre.reset();
    }
}

TEST_F(ParamCenter, ThePageClosesOnlyASingleFunctionCentre) {
    open();
    channels().Items(1)->SetSelected(true);
    press("btnClose");
    EXPECT_TRUE(centre->isVisible()) << "channel mode ignores the message";
    centre.reset();
    open("ConfigFuncCode=20010-01-01");
    const std::string handle =
        paramset::host::GetParamValue(centre->ParamStr(), "ConfigCenterHandle");
    // The page finds the window it asks to close through this entry in the parameter string, so it
    // has to be the handle of this very centre.
    EXPECT_EQ(handle, std::to_string(paramset::platform::windowHandle(centre.get())));
    press("btnClose");
    EXPECT_FALSE(centre->isVisible());
}

TEST_F(ParamCenter, TrackingReportsOpenSwitchAndCloseOnlyWhenSwitchedOn) {
    // First with the setting off: opening, switching and closing must leave no trace.
    open();
    channels().Items(1)->SetSelected(true);
    centre.reset();
    EXPECT_TRUE(envCalls().empty());

    inst.setSysConfig("SysCofig", "NeedInstallerZvEnvUpdate", "1");
    inst.setIniValue("Tessel.ini", "Company", "QYSBH", "9111");
    open();
    // at() throws when too few calls were noted, which fails the test cleanly. Each report is a
    // pair: Get names the function, the module and the caption, then the event follows.
    EXPECT_EQ(envCalls().at(0),
              "Get func=01010-01-09 params=AuthModule=ZV.PARAMCENTER;PageCaption=参数设置中心");
    EXPECT_EQ(envCalls().at(1), "PageOpened taxpayer=9111 product=ZV-CLIENT");
    channels().Items(1)->SetSelected(true);
    TesselClearEnvUpdateCalls();
    channels().Items(2)->SetSelected(true);
    // The old page is reported closed before the new one is reported opened. The first Get
    // therefore still names the function being left.
    EXPECT_EQ(envCalls(),
              (std::vector<std::string>{
                  "Get func=20010-01-01 params=AuthModule=ZVGS.REMIND;PageCaption=申报期限提醒",
                  "PageClosed taxpayer=9111 product=ZVGS-DECLARE",
                  "Get func=20010-03-01 params=AuthModule=ZVGS.SYNC;PageCaption=申报数据同步",
                  "PageOpened taxpayer=9111 product=ZVGS-DECLARE"}));
    TesselClearEnvUpdateCalls();
    centre.reset();
    // On closing, the page is reported before the centre, the reverse of the order in which they
    // were opened.
    EXPECT_EQ(envCalls(),
              (std::vector<std::string>{
                  "Get func=20010-03-01 params=AuthModule=ZVGS.SYNC;PageCaption=申报数据同步",
                  "PageClosed taxpayer=9111 product=ZVGS-DECLARE",
                  "Get func=01010-01-09 params=AuthModule=ZV.PARAMCENTER;PageCaption=参数设置中心",
                  "PageClosed taxpayer=9111 product=ZV-CLIENT"}));
    // Each Get hands out an object, and all of them must have been released by now.
    EXPECT_EQ(TesselEnvUpdateLiveObjects(), 0);
}

// Each bar dresses its items' states from its look: the size along the
// bar, the fill and the border.
TEST_F(ParamCenter, EachBarDressesItsItemsStatesFromItsLook) {
    using paramset::menubar::RGB;
    using paramset::menubar::TColor;
    open();
    menus().Items(2)->SetSelected(true);
    // The loop below takes item 0 of each bar, so the sub-menu row must not be empty.
    ASSERT_GT(subMenus().Count(), 0);
    const int32_t back = paramset::host::gclModuleBackColor();
    // The colour comes as 0xRRGGBB and is taken apart byte by byte for RGB(): 0x123456 would give
    // RGB(0x12, 0x34, 0x56).
    const TColor moduleBack = RGB((back >> 16) & 0xFF, (back >> 8) & 0xFF, back & 0xFF);
    struct State {
        bool transparent;
        TColor colour; // checked only where the item is filled
        int border;
    };
    // What one bar must look like. It refers to the live menus of the centre, so the table is
    // valid while the centre stays open.
    struct Bar {
        const char *what;
        TVmMenus &menus;
        int size;
        State normal, focused, selected;
    } bars[] = {
        {"channel strip", channels(), 81, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
        {"left menu",
         menus(),
         32,
         {true, 0, 0},
         {false, RGB(217, 235, 251), 0},
         {false, moduleBack, 0}},
        {"sub-menu row",
         subMenus(),
         114,
         {false, paramset::menubar::clWhite, 1},
         {false, RGB(143, 185, 220), 0},
         {true, 0, 0}},
    };
    for (const Bar &bar : bars) {
        auto &styles = bar.menus.Items(0)->Styles();
        const std::pair<TMenuStyle *, const State *> states[] = {
            {&styles.NormalStyle(), &bar.normal},
            {&styles.FocusedStyle(), &bar.focused},
            {&styles.SelectedStyle(), &bar.selected}};
        for (const auto &[style, state] : states) {
            SCOPED_TRACE(bar.what);
            EXPECT_EQ(style->Size(), bar.size);
            EXPECT_EQ(style->Transparent(), state->transparent);
            if (!state->transparent) {
                EXPECT_EQ(style->Color(), state->colour);
            }
            EXPECT_EQ(style->Border().Width(), state->border);
            // 81 is the size of the strip's items and of no other bar in the table, so it serves
            // here to tell the strip apart.
            EXPECT_EQ(style->Icon().Size(), bar.size == 81 ? 32 : 0) << "icons on the strip only";
        }
    }
    EXPECT_EQ(channels().Items(0)->Styles().NormalStyle().GlyphLayout(),
              paramset::menubar::glGlyphTop);
}

TEST_F(ParamCenter, TheSkinNamesTheBackgrounds) {
    QImage strip(4, 60, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    strip.save(QString::fromStdString(inst.path("Image/strip.png")));
    // The setting names the file with a backslash while the picture was saved under a path with a
    // slash, so the centre has to convert the separator to find it. Both must be in place before
    // open().
    inst.setIniValue("Skins.ini", "QC", "ParamsChanelBackImg", "Image\\strip.png");
    open();
    EXPECT_EQ(centre->imgTopRight->background().pixelColor(0, 0), QColor(Qt::red));
}

// The export from the module file: modal, the parameter string back.
using CentreExport = void(PARAMSET_CALL *)(uintptr_t, void *, char **);

// Loads the module at the first call and keeps it. The library object is not deleted, so the entry
// point stays valid until the process ends.
CentreExport centreExport() {
    static auto *module = [] {
        auto *m = new paramset::platform::DynamicLibrary;
        m->open(std::string(PARAMSET_BIN_DIR) + "/libparamset.so");
        return m;
    }();
    return reinterpret_cast<CentreExport>(module->entry("ShowFrmParamConfigCenter"));
}

// The string as the host passes it: code page 936 bytes.
std::string runExportOnBytes(const std::string &bytes, uintptr_t app) {
    // The export writes its answer into the caller's buffer. The size leaves room for the
    // 12000-byte input used below, and the zero fill ends the string.
    std::vector<char> buffer(10240 + 4096, '\0');
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    char *ref = buffer.data();
    // The export runs the centre modally and returns after it has closed, so the closing has to be
    // arranged before the call. Without a modal window after 100 ms the timer does nothing.
    QTimer::singleShot(100, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    centreExport()(app, nullptr, &ref);
    // Reads up to the first zero byte, so rests of a longer input behind the answer do not count.
    return std::string(buffer.data());
}

std::string runExport(const std::string &params, uintptr_t app) {
    return runExportOnBytes(paramset::platform::toCp936(params), app);
}

TEST_F(ParamCenter, TheExportHandsBackTheParameterStringWithTheCentresHandle) {
    ASSERT_NE(centreExport(), nullptr);
    const uintptr_t app = paramset::platform::windowHandle(mainFrame.get());
    const std::string back = paramset::platform::fromCp936(runExport("a=1;名称=税", app));
    // The caller's own parameters come back unchanged and in their order, with the handle added
    // behind them.
    EXPECT_EQ(back.rfind("a=1;名称=税;ConfigCenterHandle=", 0), 0u) << back;
    EXPECT_NE(inst.readFile("log/Debug.log").find("ShowFrmParamConfigCenter := a=1;"),
              std::string::npos);

    // A string longer than the buffer comes back cut on a character.
    std::string longText = "xy=";
    // Each 税 takes two bytes in code page 936, so the string grows to 3 + 2 x 5999 = 12001 bytes,
    // more than the answer may hold.
    while (paramset::platform::toCp936(longText).size() < 12000)
        longText += "税";
    const std::string cut = runExport(longText, app);
    // At most 10239 bytes and the ending zero come back. The lower limit allows for one byte less,
    // where the cut would fall inside a two-byte character.
    EXPECT_LE(cut.size(), 10239u);
    EXPECT_GE(cut.size(), 10238u);
    EXPECT_NO_THROW(paramset::platform::fromCp936(cut));

    // A single function hands back what its page answered.
    const std::string single =
        paramset::platform::fromCp936(runExport("ConfigFuncCode=20010-01-01", app));
    EXPECT_EQ(paramset::host::GetParamValue(single, "caption"), "申报期限提醒") << single;
    EXPECT_EQ(paramset::host::GetParamValue(single, "width"), "640") << single;
    EXPECT_NE(paramset::host::GetParamValue(single, "ConfigCenterHandle"), "") << single;
}

// A string cut one byte short opens the centre all the same: the byte reads
// as "?", which is what comes back, and the log says where it stood.
TEST_F(ParamCenter, TheExportOpensOnAStringCutOneByteShort) {
    const uintptr_t app = paramset::platform::windowHandle(mainFrame.get());
    const std::string tax = paramset::platform::toCp936("税");
    // The byte 0xCE begins a two-byte character, but the first one is followed by a semicolon,
    // which cannot be a second byte, and the other by the end. Counted from 0 they stand at 32 + 2
    // = 34 and 35 + 9 + 2 = 46, the numbers in the log line. The semicolon must survive as a
    // separator, or memo would swallow the caption.
    const std::string bytes =
        "ConfigFuncCode=20010-01-01;memo=" + tax + "\xCE;caption=" + tax + "\xCE";
    const std::string back = paramset::platform::fromCp936(runExportOnBytes(bytes, app));
    EXPECT_EQ(back.rfind("ConfigFuncCode=20010-01-01;memo=税?;caption=", 0), 0u) << back;
    EXPECT_NE(back.find("ConfigCenterHandle="), std::string::npos) << back; // it was open
    EXPECT_NE(inst.readFile("log/Debug.log")
                  .find("ShowFrmParamConfigCenter: 参数中第 34, 46 字节不是 CP936 文字"),
              std::string::npos);
}

} // namespace
