// The parameter centre run modally, as its export runs it, and driven through
// the window system: clicks, the wheel and keys go to the window handles, so
// a window the modal centre blocks gets nothing, as it would from a user.
#include "windowtest.h"

#include "qtsupport/modalscript.h"
#include "support/hostrecord.h"

#include "controlkit/formshadow.h"
#include "controlkit/pngimagebutton.h"
#include "frames/mainthread.h"
#include "pages/frm_netconfiginner.h"
#include "paramcenter/channelloader.h"
#include "paramcenter/configcipher.h"
#include "paramcenter/frm_paramcenter.h"
#include "paramcenter/listmenu/velmorapopupmenu.h"
#include "paramcenter/menubar/menubar.h"
#include "platform/files.h"

#include <tessel_control.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pc = paramset::paramcenter;
using paramset::listmenu::TVelmoraPopupPanel;
using paramset::menubar::TMenuBar;
using paramset::menubar::TVmMenus;
using qtsupport::ModalScript;
using qtsupport::systemClick;
using qtsupport::systemKey;
using qtsupport::systemWheel;
using windowtest::shownMessages;

// Gives the first item that reports itself selected, or -1 when none does. The tests rely on -1 to
// tell that a bar has let its choice go, as the strip does once a channel is picked from the
// overflow list.
int selectedIndex(const TVmMenus &menus) {
    for (int i = 0; i < menus.Count(); ++i)
        if (menus.Items(i)->Selected())
            return i;
    return -1;
}

// Halves the sum of opposite edges in whole numbers, so edges 0 and 81 give 40. The point stays in
// the coordinates of the rectangle, which for menu items are those of their bar.
QPoint middleOf(const paramset::menubar::TRect &r) {
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Holds the modal centre for a test and reads its state through the frame's own widgets. A test
// queues its steps in a ModalScript and hands it to run(). The helpers dereference `centre`, which
// is null until run() creates it, so they belong inside the steps, or after run() has returned.
class CentreInput : public windowtest::WindowTest {
protected:
    // The installation is copied here and the centre is made later, in run(), so a derived
    // fixture's constructor can still replace files before the centre is created.
    CentreInput() {
        windowtest::copyDemoInstallation(inst);
        TesselClearFunctionCalls();
        mainFrame->show();
    }
    ~CentreInput() override {
        // `centre` is still null in a test that never calls run(), such as the one closing the
        // main window.
        if (centre)
            paramset::frames::destroyFrame(centre);
        // The menu items carry plain pointers to TConfigChannel in Data, so the frame that owns
        // the items goes first and the channels they point to after it.
        pc::FreeConfigChannelList();
    }

    // As ShowFrmParamConfigCenter: made over the host's main window and
    // run modally.
    void run(ModalScript &script, const std::string &params = "") {
        // The pointer is set before the script starts, so the first step can already use the
        // helpers. The frame outlives exec(): only the destructor destroys it, which lets tests
        // check isVisible() after run() returns.
        centre = paramset::frames::createFrame<pc::Tfrm_ParamCenter>(mainFrame.get(), params);
        // exec() returns only when the centre closes, so each script in these tests ends with a
        // step that sends Escape. A step added after that one would have no open centre to work
        // on.
        script.run([this] { centre->exec(); });
    }

    // The centre has three levels of choice: the channel strip on top, the chosen channel's menus
    // on the left, and the sub-menu tabs of the chosen menu. The overflow list stands beside the
    // strip for channels that do not fit on it.
    TVmMenus &channels() { return centre->TopMenuList->Menus(); }
    TVmMenus &menus() { return centre->menubarLeft->Menus(); }
    TVmMenus &subMenus() { return centre->mnbrSubMenu->Menus(); }
    TVelmoraPopupPanel &list() { return centre->PopMenuList->Panel(); }
    // Gives an empty string when no channel is current, so a comparison with a name fails instead
    // of dereferencing null.
    std::string channel() const {
        return centre->CurrentChannel() ? centre->CurrentChannel()->DisplayName : "";
    }
    QWidget *page() const {
        // Direct children only, because a page has child widgets of its own that must not be taken
        // for pages.
        const auto pages =
            centre->pnlContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // isHidden() tells whether the widget itself was hidden, whatever the state of its
        // parents. Pages kept in the container but hidden are passed over, and null means that no
        // page is showing.
        for (QWidget *p : pages)
            if (!p->isHidden())
                return p;
        return nullptr;
    }
    // Reads the code from the label a demo page carries. Without a page, or on a page without that
    // label, the result is empty, so a test can compare it without checking for null first.
    std::string pageCode() const {
        QWidget *p = page();
        auto *code = p ? p->findChild<QLabel *>(QStringLiteral("lblCode")) : nullptr;
        return code ? code->text().toStdString() : "";
    }

    // Clicks where the item is at present and does not scroll first. The item must be in view, or
    // the click lands outside the bar's visible area.
    void clickItem(TMenuBar *bar, int index) {
        systemClick(bar, middleOf(bar->Menus().Items(index)->ContentRect()));
    }
    // The index counts the channels the strip shows as well, since those stay in the list as
    // invisible items. In the demo the first one to be seen in the list is 7, and in LongCentre
    // index 24 is 栏目25.
    void clickListed(int index) {
        systemClick(&list(), centre->PopMenuList->Menus().Items(index)->ItemRect().center());
    }
    void clickMore() { systemClick(centre->btnMore, centre->btnMore->rect().center()); }

    pc::Tfrm_ParamCenter *centre = nullptr;
};

// A channel's pictures are read when it is first shown: on the strip at
// once, in the overflow list when the list opens. A large installation's
// thousands of unseen channels cost no pictures.
TEST_F(CentreInput, AListedChannelsPictureIsReadWhenTheListFirstShowsIt) {
    // Only a channel whose picture file really exists counts, as one that names no file or a
    // missing file would have no picture to show either way. The parameter is generic because
    // items of both the strip and the list are passed in.
    const auto pictured = [](const auto *item) {
        const std::string file = static_cast<const pc::TConfigChannel *>(item->Data)->IconNormal();
        return !file.empty() &&
               paramset::platform::fileExists(paramset::platform::nativePath(file));
    };
    const auto listedShowsIcon = [&](int i) {
        return centre->PopMenuList->Menus()
            .Items(i)
            ->Styles()
            .NormalStyle()
            .IconOptions()
            .HasPicture();
    };
    // Filled by the first step and read by the second. The steps capture by reference and run
    // inside run(), so anything they share has to be declared out here and not within a step.
    std::vector<int> waiting; // listed channels with a picture file
    ModalScript script;
    script
        .then("before the list opens",
              [&] {
                  auto &listed = centre->PopMenuList->Menus();
                  for (int i = 0; i < listed.Count(); ++i)
                      if (listed.Items(i)->Visible() && pictured(listed.Items(i)))
                          waiting.push_back(i);
                  // Without this the loops over `waiting` would pass on an empty list and prove
                  // nothing.
                  ASSERT_FALSE(waiting.empty()) << "the demo lists a channel with a picture";
                  for (int i : waiting)
                      EXPECT_FALSE(listedShowsIcon(i)) << i;
                  // Counts the strip's pictured items for the same reason: the check after the
                  // loop fails if there was nothing to look at.
                  int onStrip = 0;
                  for (int i = 0; i < channels().Count(); ++i)
                      if (channels().Items(i)->Visible() && pictured(channels().Items(i))) {
                          ++onStrip;
                          EXPECT_FALSE(channels()
                                           .Items(i)
                                           ->Styles()
                                           .NormalStyle()
                                           .Icon()
                                           .IconImage()
                                           .Picture()
                                           .isNull())
                              << i;
                      }
                  EXPECT_GT(onStrip, 0);
                  clickMore();
              })
        .then("the open list",
              [&] {
                  ASSERT_TRUE(centre->PopMenuList->IsOpen());
                  for (int i : waiting)
                      EXPECT_TRUE(listedShowsIcon(i)) << i;
                  // The key is sent to the centre, yet with the list open it closes only the list.
                  // The next step therefore needs a second Escape to close the centre and end the
                  // script.
                  systemKey(centre, Qt::Key_Escape);
              })
        .then("closed", [&] {
            EXPECT_FALSE(centre->PopMenuList->IsOpen());
            systemKey(centre, Qt::Key_Escape);
        });
    run(script);
}

// The strip and the list each mark their own choice, but only one channel is current. The test
// goes list, strip, list, so that each side has to drop its mark when the other is picked; the
// same listed channel must then show again.
TEST_F(CentreInput, TheOverflowListTakesClicksEachPickShowsItsChannelAndEscapeClosesTheListAlone) {
    ModalScript script;
    script
        .then("open the list",
              [&] {
                  ASSERT_FALSE(centre->btnMore->isHidden());
                  clickMore();
              })
        .then("pick 单位信息 in the list",
              [&] {
                  ASSERT_TRUE(centre->PopMenuList->IsOpen());
                  // The dialogs' shadow, which shows only where the desktop
                  // composes windows: off screen it would be a black frame.
                  auto *shadow = centre->findChild<paramset::controlkit::TFormShadow *>(
                      QStringLiteral("PopMenuListShadow"));
                  ASSERT_NE(shadow, nullptr);
                  EXPECT_FALSE(shadow->wanted());
                  EXPECT_FALSE(shadow->isVisible());
                  ASSERT_TRUE(centre->PopMenuList->Menus().Items(7)->Visible());
                  clickListed(7);
              })
        .then("its channel shows and the strip lets its own choice go",
              [&] {
                  EXPECT_EQ(channel(), "单位信息");
                  // 单位信息 is not on the strip, so the strip has nothing it could mark.
                  EXPECT_EQ(selectedIndex(channels()), -1);
                  EXPECT_FALSE(centre->PopMenuList->IsOpen()) << "the list gives the page back";
                  clickItem(centre->TopMenuList, 1);
              })
        .then("a channel of the strip",
              [&] {
                  EXPECT_EQ(channel(), "申报纳税");
                  EXPECT_EQ(selectedIndex(channels()), 1);
                  // The list has to forget its choice too, so that the next pick of item 7 is a
                  // fresh choice and brings its channel back.
                  EXPECT_FALSE(centre->PopMenuList->Menus().Items(7)->Selected());
                  clickMore();
              })
        .then("the same listed channel again", [&] { clickListed(7); })
        .then("shows it again",
              [&] {
                  EXPECT_EQ(channel(), "单位信息");
                  clickMore();
              })
        .then("Escape with the list open",
              [&] {
                  ASSERT_TRUE(centre->PopMenuList->IsOpen());
                  systemKey(centre, Qt::Key_Escape);
              })
        .then("closes the list only", [&] {
            EXPECT_FALSE(centre->PopMenuList->IsOpen());
            EXPECT_TRUE(centre->isVisible());
            systemKey(centre, Qt::Key_Escape);
        });
    run(script);
    // Can be read here because the frame is hidden by closing, not destroyed.
    EXPECT_FALSE(centre->isVisible()) << "the second Escape closes the centre";
}

TEST_F(CentreInput, AClickOnTheChosenMenuWhosePageIsGoneRunsItAgain) {
    ModalScript script;
    int dialogs = 0;
    // Runs as a step of its own while the dialog is open. The comparison with `centre` comes
    // first: if no dialog had opened, the centre would be the active modal widget and Escape would
    // close it in the middle of the script. Counting after that check means `dialogs` reaches 2
    // only if the dialog really opened twice.
    const auto closeDialog = [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, centre);
        ++dialogs;
        systemKey(dialog, Qt::Key_Escape);
    };
    script
        .then("a channel with a function that cannot run",
              [&] { clickItem(centre->TopMenuList, 2); })
        .then("the function that cannot run",
              [&] {
                  ASSERT_EQ(pageCode(), "功能 20010-03-01");
                  // Cleared once only. The messages then add up over the following steps: one
                  // after the first failed run, still one while menu 0 runs its page again, and
                  // two after the second failure.
                  TesselClearShownMessages();
                  clickItem(centre->menubarLeft, 1);
              })
        .then("says why; the chosen menu keeps the choice but lost its page",
              [&] {
                  EXPECT_EQ(shownMessages().size(), 1u);
                  // The failed function does not take the choice, so the next click falls on a
                  // menu that is already chosen. That click must still run, since its page is no
                  // longer there.
                  EXPECT_EQ(selectedIndex(menus()), 0);
                  EXPECT_EQ(page(), nullptr);
                  clickItem(centre->menubarLeft, 0);
              })
        .then("a click on the chosen menu runs its page again",
              [&] {
                  EXPECT_EQ(pageCode(), "功能 20010-03-01");
                  clickItem(centre->menubarLeft, 1);
              })
        .then("and the failed one is tried again",
              [&] {
                  EXPECT_EQ(shownMessages().size(), 2u);
                  clickItem(centre->TopMenuList, 0);
              })
        .then("the database dialog", [&] { clickItem(centre->menubarLeft, 1); })
        .then("the dialog is open over the centre; Escape closes it", closeDialog)
        .then("its menu stays chosen; a click opens it again",
              [&] {
                  EXPECT_EQ(QApplication::activeModalWidget(), centre);
                  // Here the menu that opened the dialog does keep the choice, so the second
                  // opening again comes from a click on an already chosen item.
                  EXPECT_EQ(selectedIndex(menus()), 1);
                  clickItem(centre->menubarLeft, 1);
              })
        .then("open again; Escape closes it", closeDialog)
        .then("close", [&] { systemKey(centre, Qt::Key_Escape); });
    run(script);
    EXPECT_EQ(dialogs, 2);
}

TEST_F(CentreInput, EscapeAndTheCloseButtonAskThePageBeforeAnUnsavedEditIsLost) {
    ModalScript script;
    const std::string ask = "页面有未保存的修改，请先保存或放弃修改。";
    // Looked up at each call, because the page does not exist until the first step has clicked its
    // channel.
    auto edit = [&] { return page()->findChild<QLineEdit *>(QStringLiteral("edtValue")); };
    script.then("a demo page", [&] { clickItem(centre->TopMenuList, 1); })
        .then("an edit",
              [&] {
                  // A matching code also proves that page() is not null, which edit() relies on.
                  ASSERT_EQ(pageCode(), "功能 20010-01-01");
                  // The click gives the field the focus. The key that follows is sent to the
                  // centre's window and reaches the field through that focus.
                  systemClick(edit(), QPoint(5, 5));
                  systemKey(centre, Qt::Key_X);
              })
        .then("Escape",
              [&] {
                  ASSERT_EQ(edit()->text().toStdString(), "x");
                  TesselClearShownMessages();
                  systemKey(centre, Qt::Key_Escape);
              })
        .then("the page said no",
              [&] {
                  EXPECT_TRUE(centre->isVisible());
                  EXPECT_EQ(shownMessages(), std::vector<std::string>{ask});
                  systemClick(centre->sbtn_Close, centre->sbtn_Close->rect().center());
              })
        .then("the close button is asked as well",
              [&] {
                  EXPECT_TRUE(centre->isVisible());
                  // Nothing was cleared since Escape, so the first entry belongs to Escape and the
                  // second to the close button.
                  EXPECT_EQ(shownMessages(), (std::vector<std::string>{ask, ask}));
                  auto *save = page()->findChild<QPushButton *>(QStringLiteral("btnSave"));
                  // Saving ends the unsaved state. The Escape in the next step is then not
                  // refused, which the check after run() confirms.
                  systemClick(save, save->rect().center());
              })
        .then("saved: Escape closes", [&] { systemKey(centre, Qt::Key_Escape); });
    run(script);
    EXPECT_FALSE(centre->isVisible());
}

TEST_F(CentreInput, TheBarsTakeTheFocusArrowsMoveEnterAndSpaceChoose) {
    ModalScript script;
    // Whether Tab reached `target`.
    auto tabTo = [&](QWidget *target) {
        // Stops after 30 presses, so a widget that never takes the focus fails the test instead of
        // looping for ever. If the target already has the focus, no key is sent.
        for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
            systemKey(centre, Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    QImage unfocused;
    script
        .then("Tab reaches the channel row at the selected channel",
              [&] {
                  // Grabbed before the first Tab, so that the same row can be compared pixel by
                  // pixel once it has the focus.
                  unfocused = centre->TopMenuList->grab().toImage();
                  ASSERT_TRUE(tabTo(centre->TopMenuList));
                  EXPECT_EQ(centre->TopMenuList->CurrentIndex(), 0);
                  EXPECT_NE(centre->TopMenuList->grab().toImage(), unfocused)
                      << "the focused item is framed";
              })
        .then("Right, Right, Left and Enter choose the second channel",
              [&] {
                  // From item 0 the keys lead to 1, then 2, then back to 1. Going one too far and
                  // returning tests both directions before Enter.
                  systemKey(centre, Qt::Key_Right);
                  systemKey(centre, Qt::Key_Right);
                  systemKey(centre, Qt::Key_Left);
                  EXPECT_EQ(centre->TopMenuList->CurrentIndex(), 1);
                  EXPECT_EQ(channel(), "系统设置") << "moving alone chooses nothing";
                  systemKey(centre, Qt::Key_Return);
                  EXPECT_EQ(channel(), "申报纳税");
                  EXPECT_EQ(selectedIndex(channels()), 1);
              })
        .then("the left menu: Down and Space",
              [&] {
                  ASSERT_TRUE(tabTo(centre->menubarLeft));
                  EXPECT_EQ(centre->menubarLeft->CurrentIndex(), 0);
                  systemKey(centre, Qt::Key_Down);
                  systemKey(centre, Qt::Key_Space);
                  EXPECT_EQ(selectedIndex(menus()), 1);
                  EXPECT_EQ(pageCode(), "功能 20010-01-02^mode=template");
              })
        .then("a click moves the keyboard to the item clicked",
              [&] {
                  clickItem(centre->menubarLeft, 0);
                  EXPECT_EQ(QApplication::focusWidget(), centre->menubarLeft);
                  EXPECT_EQ(centre->menubarLeft->CurrentIndex(), 0);
                  // The click took the keyboard position from 1 back to 0, so Down gives 1. Had
                  // the click left the position alone, Down would have given 2.
                  systemKey(centre, Qt::Key_Down);
                  EXPECT_EQ(centre->menubarLeft->CurrentIndex(), 1);
              })
        .then("the sub-menu tabs: End and Enter",
              [&] {
                  // Down moves from 1 to 2, the menu with two sub-menus. End then goes to the
                  // second tab, index 1, and Enter opens its page.
                  systemKey(centre, Qt::Key_Down);
                  systemKey(centre, Qt::Key_Return);
                  ASSERT_EQ(subMenus().Count(), 2);
                  ASSERT_TRUE(tabTo(centre->mnbrSubMenu));
                  systemKey(centre, Qt::Key_End);
                  systemKey(centre, Qt::Key_Return);
                  EXPECT_EQ(selectedIndex(subMenus()), 1);
                  EXPECT_EQ(pageCode(), "功能 20010-02-02");
              })
        .then("close", [&] { systemKey(centre, Qt::Key_Escape); });
    run(script);
}

TEST_F(CentreInput, TheKeyboardOpensTheOverflowListMovesInItAndChoosesFromIt) {
    ModalScript script;
    script
        .then("» opens the list from the keyboard",
              [&] {
                  centre->btnMore->setFocus(Qt::TabFocusReason);
                  ASSERT_EQ(QApplication::focusWidget(), centre->btnMore);
                  systemKey(centre, Qt::Key_Space);
              })
        .then("Down, Right, Left move over its channels",
              [&] {
                  ASSERT_TRUE(centre->PopMenuList->IsOpen());
                  auto &listed = centre->PopMenuList->Menus();
                  systemKey(centre, Qt::Key_Down);
                  // The invisible items 0 to 6 are skipped, so the first Down lands on 7.
                  EXPECT_EQ(list().HotItem(), listed.Items(7))
                      << "the first channel the strip lacks";
                  systemKey(centre, Qt::Key_Right);
                  EXPECT_EQ(list().HotItem(), listed.Items(8));
                  // Item 8 is the end of the list, and moving on does not wrap round to the first.
                  systemKey(centre, Qt::Key_Right);
                  EXPECT_EQ(list().HotItem(), listed.Items(8)) << "the last stays";
                  EXPECT_EQ(listed.Items(8)->State(), paramset::listmenu::isFocused);
                  systemKey(centre, Qt::Key_Return);
              })
        .then("Enter chose it", [&] {
            EXPECT_EQ(channel(), "第三方应用");
            EXPECT_FALSE(centre->PopMenuList->IsOpen());
            EXPECT_TRUE(centre->isVisible());
            systemKey(centre, Qt::Key_Escape);
        });
    run(script);
}

// Channel files with more than the centre can show at once.
class LongCentre : public CentreInput {
protected:
    // Runs after the base constructor, so these files take the place of the copied demo ones, and
    // before run() creates the centre that shows them.
    LongCentre() {
        std::string chanels, menues;
        // The first channel's picture is larger than its box: red, with
        // its bottom eight rows blue.
        QImage big(40, 40, QImage::Format_ARGB32);
        big.fill(Qt::red);
        for (int y = 32; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                big.setPixelColor(x, y, Qt::blue);
        std::filesystem::create_directories(inst.path("img"));
        big.save(QString::fromStdString(inst.path("img/big.png")));
        // The channels get the ids 90-1 to 90-26. Each is given at least one menu below, the 26th
        // included, so it is the missing caption and picture that keep that one off the strip, not
        // a lack of menus.
        for (int c = 1; c <= 26; ++c) {
            const std::string id = "90-" + std::to_string(c);
            // The last is blank: no caption, no picture.
            const std::string name = c == 26 ? "" : "栏目" + std::to_string(c);
            chanels += "<CHANEL><ID>" + id + "</ID><ICONFOCUS></ICONFOCUS><ICONNORMAL>" +
                       std::string(c == 1 ? "img\\big.png" : "") + "</ICONNORMAL><DISPLAYNAME>" +
                       name + "</DISPLAYNAME></CHANEL>";
        }
        // Adds one menu record. With an empty parent it is a menu of the left bar; with a parent's
        // code it becomes a sub-menu tab of that menu. So 90-1 gets 200 menus, and 90-2 gets one
        // group with twenty tabs.
        auto menue = [&](const std::string &channel, const std::string &code,
                         const std::string &parent, const std::string &name) {
            menues += "<MENUE><CHANELID>" + channel + "</CHANELID><CODE>" + code +
                      "</CODE><PARENTCODE>" + parent +
                      "</PARENTCODE><ICONFOCUS></ICONFOCUS>"
                      "<ICONNORMAL></ICONNORMAL><DISPLAYNAME>" +
                      name + "</DISPLAYNAME></MENUE>";
        };
        for (int m = 1; m <= 200; ++m)
            menue("90-1", "91-" + std::to_string(m), "", "菜单" + std::to_string(m));
        menue("90-2", "92-0", "", "分组");
        for (int s = 1; s <= 20; ++s)
            menue("90-2", "92-" + std::to_string(s), "92-0", "分页" + std::to_string(s));
        // A channel without menus is not shown.
        for (int c = 3; c <= 26; ++c)
            menue("90-" + std::to_string(c), "93-" + std::to_string(c), "", "设置");
        const std::string plain = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><CHANELS>" +
                                  chanels + "</CHANELS><MENUES>" + menues + "</MENUES></ROOT>";
        std::string container;
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_EQ(pc::EncryptConfigData(plain, pc::kDefaultChannelFileKey, container),
                  pc::kCryptOk);
        inst.writeFile("ZVChannel.chn", container);
        // The demo applications' channels stay out.
        for (const char *file : {"apps/ZVGS/ZVGSChannel.chn", "apps/ZVFP/ZVFPChannel.chn",
                                 "apps/ZVSB/ZVSBChannel.chn", "apps/ZVCX/ZVCXChannel.chn"})
            inst.writeFile(file, "");
    }
};

TEST_F(LongCentre, MenusThatDoNotFitScrollWithTheWheelAndTheKeyboard) {
    ModalScript script;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    script
        .then("two hundred menus",
              [&] {
                  ASSERT_EQ(menus().Count(), 200);
                  EXPECT_TRUE(menus().VertBarShown());
                  const int before = menus().Items(20)->ContentRect().Top;
                  // Qt counts 120 for one notch of the wheel, and a negative value turns it
                  // towards the user. This is three notches down the menus.
                  systemWheel(centre->menubarLeft, QPoint(40, 40), -120 * 3);
                  EXPECT_GT(menus().ScrollPosition(), 0);
                  EXPECT_LT(menus().Items(20)->ContentRect().Top, before) << "the items moved up";
              })
        .then("the keyboard reaches the last",
              [&] {
                  centre->menubarLeft->setFocus(Qt::TabFocusReason);
                  systemKey(centre, Qt::Key_End);
                  EXPECT_EQ(centre->menubarLeft->CurrentIndex(), 199);
                  // repaint() draws at once, without waiting for the event loop, so the rectangle
                  // read next belongs to the scrolled bar.
                  centre->menubarLeft->repaint();
                  const auto &last = menus().Items(199)->ContentRect();
                  EXPECT_LE(last.Bottom, centre->menubarLeft->height());
                  EXPECT_GE(last.Top, 0);
                  clickItem(centre->TopMenuList, 2);
              })
        .then("another channel's menus start at their first",
              [&] {
                  // The channel just clicked has a single menu. A scroll position kept from the
                  // 200 menus would have left it out of view.
                  EXPECT_EQ(menus().ScrollPosition(), 0);
                  clickItem(centre->TopMenuList, 1);
              })
        .then("twenty sub-menu tabs",
              [&] {
                  ASSERT_EQ(subMenus().Count(), 20);
                  EXPECT_TRUE(subMenus().HorzBarShown());
                  EXPECT_LE(centre->mnbrSubMenu->geometry().right(),
                            centre->imgSubMenuRect->width());
                  centre->mnbrSubMenu->setFocus(Qt::TabFocusReason);
                  systemKey(centre, Qt::Key_End);
                  systemKey(centre, Qt::Key_Return);
                  centre->mnbrSubMenu->repaint();
                  const auto &last = subMenus().Items(19)->ContentRect();
                  EXPECT_LE(last.Right, centre->mnbrSubMenu->width());
                  EXPECT_EQ(selectedIndex(subMenus()), 19);
                  // The arrow points at the scrolled tab.
                  const int arrow =
                      centre->btnTips->mapTo(centre, centre->btnTips->rect().center()).x();
                  // The arrow and the tabs belong to different widgets, so both are mapped to the
                  // centre before their x positions are compared.
                  const int left = centre->mnbrSubMenu->mapTo(centre, QPoint(last.Left, 0)).x();
                  const int right = centre->mnbrSubMenu->mapTo(centre, QPoint(last.Right, 0)).x();
                  EXPECT_TRUE(centre->btnTips->isVisible());
                  EXPECT_GT(arrow, left);
                  EXPECT_LT(arrow, right);
                  // Scrolled back to the start the tab is out of sight, and so is its arrow.
                  systemWheel(centre->mnbrSubMenu, QPoint(20, 10), 120 * 50);
                  centre->mnbrSubMenu->repaint();
                  // Fifty notches go far past the start, so 0 also shows that scrolling stops
                  // there. The chosen tab is still the last one; only its arrow is hidden.
                  EXPECT_EQ(subMenus().ScrollPosition(), 0);
                  EXPECT_FALSE(centre->btnTips->isVisible());
                  systemKey(centre, Qt::Key_Home);
                  centre->mnbrSubMenu->repaint();
                  EXPECT_EQ(subMenus().Items(0)->ContentRect().Left, 0);
                  // The keyboard position is now on the first tab. One notch must still move the
                  // bar, so the current item does not hold the view in place.
                  systemWheel(centre->mnbrSubMenu, QPoint(20, 10), -120);
                  EXPECT_GT(subMenus().ScrollPosition(), 0);
              })
        .then("the overflow list",
              [&] {
                  ASSERT_TRUE(centre->btnMore->isVisible());
                  clickMore();
              })
        .then("wraps within the screen",
              [&] {
                  ASSERT_TRUE(centre->PopMenuList->IsOpen());
                  EXPECT_GT(list().Columns(), 1);
                  EXPECT_TRUE(screen.contains(list().geometry()))
                      << list().geometry().x() << "," << list().geometry().y() << " "
                      << list().width() << "x" << list().height();
                  // Index 24 is 栏目25, the last channel with a caption, as the blank 26th is left
                  // out.
                  clickListed(24);
              })
        .then("its last channel is reached", [&] {
            EXPECT_EQ(channel(), "栏目25");
            systemKey(centre, Qt::Key_Escape);
        });
    run(script);
}

TEST_F(CentreInput, ClosingTheHostsMainWindowAsksItsDockedPages) {
    // Docked as ShowFrmNetConfigEx docks it.
    auto *net =
        paramset::frames::createFrame<paramset::pages::Tfrm_NetConfigInner>(mainFrame->pageArea());
    // Plain widget flags make the page a child inside the main window instead of a window of its
    // own, as the layout needs.
    net->setWindowFlags(Qt::Widget);
    mainFrame->pageArea()->layout()->addWidget(net);
    net->show();
    auto *field = net->findChild<QLineEdit *>(QStringLiteral("edtProxySvrAddress"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("10.0.0.9"));
    TesselClearShownMessages();
    // Queued before the close, because the question is asked while close() is still running.
    TesselQueueAnswer(0); // not saved: the page lets the window go
    // Closes through the window handle, as the window system would. The handle exists because the
    // fixture's constructor has already shown the window.
    mainFrame->windowHandle()->close();
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"是否保存您当前的修改？"});
    EXPECT_FALSE(mainFrame->isVisible());
}

TEST_F(LongCentre, IconsFitTheirBoxWholeAndSmoothlyTabsIndentTheirTitlesBlankChannelsAreLeftOut) {
    ModalScript script;
    script
        .then("the strip and the tabs",
              [&] {
                  // 26 channels less the blank one.
                  EXPECT_EQ(channels().Count(), 25) << "the blank channel takes no slot";
                  const QRect box = channels().Items(0)->IconRect().toQRect();
                  // The 40-pixel picture has to shrink to fit these 32 rows. Cut off instead of
                  // scaled, it would show its rows 0 to 31, which are all red, and the blue rows
                  // would be missing.
                  ASSERT_EQ(box.height(), 32);
                  // At 2x, as a scaled screen draws it.
                  QImage shot(centre->TopMenuList->size() * 2, QImage::Format_ARGB32_Premultiplied);
                  shot.setDevicePixelRatio(2);
                  // A new QImage has undefined pixels, so it is filled before anything is drawn on
                  // it.
                  shot.fill(Qt::black);
                  centre->TopMenuList->render(&shot);
                  // The painter works in logical units, but pixelColor() counts the image's real
                  // pixels, hence the factor 2 on each position.
                  const int x = 2 * box.center().x();
                  QColor bottom = shot.pixelColor(x, 2 * box.bottom());
                  EXPECT_GT(bottom.blue(), 200) << "the picture's bottom rows are in the box";
                  bool blended = false;
                  for (int y = 2 * box.top(); y <= 2 * box.bottom(); ++y) {
                      const QColor c = shot.pixelColor(x, y);
                      // Pure red has no blue and pure blue has no red, so only a mixed pixel
                      // passes. The 40 rows become 64, which puts the colour border at 32 × 1.6 =
                      // 51.2, between two rows, where smoothing has to mix them.
                      blended = blended || (c.red() > 40 && c.blue() > 40);
                  }
                  EXPECT_TRUE(blended) << "scaled with smoothing";
                  clickItem(centre->TopMenuList, 1);
              })
        .then("the tabs", [&] {
            // Guards the access to the first tab, and shows that the click on 栏目2 brought up its
            // group's tabs.
            ASSERT_GT(subMenus().Count(), 0);
            const auto *tab = subMenus().Items(0);
            EXPECT_GE(tab->TitleRect().Left - tab->ContentRect().Left, 8)
                << "the caption keeps off the tab's left border";
            systemKey(centre, Qt::Key_Escape);
        });
    run(script);
}

} // namespace
