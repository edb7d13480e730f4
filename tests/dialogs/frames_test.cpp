/*
 * Exercises the base page and dialog classes together with the controls and painting they rely on.
 * Frames come from createFrame, are driven by keys, messages or direct handler calls, and are then
 * judged by their state, by the notices recorded for the main frame, or by their rendered pixels.
 * The notice list is shared by what a test does, so several tests clear it before the step they
 * measure. Tests that use a worker thread keep the main thread processing events meanwhile,
 * because the requested work is done there.
 */
#include "windowtest.h"

#include "controlkit/flatedit.h"
#include "controlkit/flatstyle.h"
#include "controlkit/formshadow.h"
#include "controlkit/kavopanel.h"
#include "controlkit/pngimagebutton.h"
#include "frames/frm_custom.h"
#include "frames/frm_customdlgnew.h"
#include "frames/mainthread.h"
#include "frames/skinstyle.h"
#include "host/hostlib.h"
#include "platform/compositor.h"
#include "platform/files.h"
#include "platform/screenarea.h"
#include "platform/windowmessages.h"

#include <tessel_control.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <atomic>
#include <thread>

namespace {

using namespace paramset::controlkit;
using namespace paramset::frames;
using windowtest::mainFrameNotices;
using Notices = std::vector<std::string>;

class Frames : public windowtest::WindowTest {};

// A page with one flat edit, as the settings pages have.
class EditPage : public Tfrm_CustomEx {
public:
    // The edit is a child of the page, so Qt deletes it with the page and the raw pointer is valid
    // just as long as the page is.
    EditPage() { edit = new TFlatEdit(this); }
    using Tfrm_CustomEx::addToolButton;
    TFlatEdit *edit;
};

// A page with two lists, as the network page has, one of them in a layout.
class ComboPage : public Tfrm_CustomEx {
public:
    ComboPage() {
        auto *column = new QVBoxLayout;
        layout()->addItem(column);
        // The loop variable is a reference to the pointer, so the assignment fills the array
        // itself; a copy would leave combos uninitialised.
        for (QComboBox *&combo : combos) {
            combo = new QComboBox(this);
            combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
            column->addWidget(combo);
        }
    }
    QComboBox *combos[2];
};

// Qt keeps the class of the drop-down's container private, so it is recognised by name among the
// combo's direct children. Asking the combo for its view instead would build the list and spoil
// the answer.
bool hasDropDownList(const QComboBox *combo) {
    for (const QObject *child : combo->children())
        if (child->inherits("QComboBoxPrivateContainer"))
            return true;
    return false;
}

// A dialog whose own layout allows maximising.
class MaxDialog : public Tfrm_CustomDlgNew {
public:
    // The visibility of the maximise button carries the permission: a dialog made with true
    // reports MaxAllowed, and one made with false ignores a double click on its title.
    explicit MaxDialog(bool allowMax) { sbtn_Max->setVisible(allowMax); }
};

TEST_F(Frames, F1SendsHelpOnceAndOtherKeysNothing) {
    EditPage *page = createFrame<EditPage>();
    page->show();
    windowtest::pressKey(page->edit, Qt::Key_A);
    EXPECT_EQ(mainFrameNotices(), Notices{});
    // The key goes to the edit, not the page. An unhandled key travels up through the parents in
    // Qt, so the single notice also shows that it is not reported once per level.
    windowtest::pressKey(page->edit, Qt::Key_F1);
    EXPECT_EQ(mainFrameNotices(), Notices{"WM_MAINFRAMEHELP"});
    delete page;

    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(false));
    // Deleting the page above has sent a notice of its own, which must go before the dialog's keys
    // are counted.
    TesselClearMainFrameNotices();
    windowtest::pressKey(dialog.get(), Qt::Key_F1);
    windowtest::pressKey(dialog.get(), Qt::Key_B);
    EXPECT_EQ(mainFrameNotices(), Notices{"WM_MAINFRAMEHELP"});
}

TEST_F(Frames, DestroyingAPageSendsOneNoticeWithItsIdentityAndFunctionCode) {
    // The code is set before the page is created, and the page still reports it at destruction,
    // after the "|" in the notice.
    TesselSetCurFuncCode("30010-09-02");
    EditPage *page = createFrame<EditPage>();
    // The notice carries the address as a QWidget, hence the cast before the conversion to a
    // number. It is taken while the page still exists, because the pointer is of no use after the
    // delete.
    const auto identity = reinterpret_cast<uintptr_t>(static_cast<QWidget *>(page));
    EXPECT_EQ(page->FuncCode(), "30010-09-02");
    delete page;
    EXPECT_EQ(mainFrameNotices(),
              Notices{"CD_PAGEDESTROYED " + std::to_string(identity) + "|30010-09-02"});
}

TEST_F(Frames, ClosingAMaximisedPageAsksForTheNormalSizeFirst) {
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised);
        QPointer<EditPage> page = createFrame<EditPage>();
        const auto identity = reinterpret_cast<uintptr_t>(static_cast<QWidget *>(page.data()));
        page->show();
        if (maximised)
            page->spToolPageMaxClick();
        EXPECT_EQ(page->spToolPageMax->isHidden(), maximised);
        TesselClearMainFrameNotices();
        page->spToolPageCloseClick();
        // A page that frees itself does so through a deferred delete, which waits for the event
        // loop. Sending those events here lets the QPointer become null before it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(page.isNull()) << "a closed page frees itself";
        // No function code was set in this test, so nothing follows the "|". For a maximised page
        // the size reset is put in front, which makes the order of the two notices part of the
        // check.
        Notices expected{"CD_PAGEDESTROYED " + std::to_string(identity) + "|"};
        if (maximised)
            expected.insert(expected.begin(), "CD_PAGESIZE reset");
        EXPECT_EQ(mainFrameNotices(), expected);
    }
}

TEST_F(Frames, PageCloseMessageClosesThePageAndOwnerMessageClearsTheHostsFlag) {
    QPointer<EditPage> page = createFrame<EditPage>();
    // Eight bytes take the place of the host's object. Its address travels in the last message
    // argument, and the page must hand back that same address.
    uint8_t hostObject[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    paramset::platform::sendMessage(page, 0x537, 0, reinterpret_cast<intptr_t>(hostObject));
    EXPECT_EQ(page->HostPageObject(), hostObject);
    page->show();
    paramset::platform::sendMessage(page, 0x500, 0, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(hostObject[0], 0);
    // The neighbouring byte stays 1, so the flag is cleared as a single byte; a four-byte write
    // would have reached this one too.
    EXPECT_EQ(hostObject[1], 1);
}

TEST_F(Frames, MaximisingADialogLeavesTheTaskBarUncovered) {
    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(true));
    ASSERT_TRUE(dialog->MaxAllowed());
    dialog->show();
    // Read after show, since showing the dialog is what places it, and this is the rectangle the
    // second click has to bring back.
    const QRect before = dialog->geometry();
    dialog->sbtn_MaxClick();
    QScreen *screen = dialog->screen();
    // The full screen width is used, and the height less the task bar: a screen 1080 high with a
    // bar of 40 gives 1040.
    const QRect expected(0, 0, screen->geometry().width(),
                         screen->geometry().height() - paramset::platform::taskBarHeight(screen));
    EXPECT_EQ(dialog->geometry(), expected);
    EXPECT_TRUE(dialog->sbtn_Max->isHidden());
    EXPECT_FALSE(dialog->sbtn_restore->isHidden());
    // The same handler works as a toggle. Called on a maximised dialog it returns to the
    // remembered rectangle and shows the maximise button again.
    dialog->sbtn_MaxClick();
    EXPECT_EQ(dialog->geometry(), before);
    EXPECT_FALSE(dialog->sbtn_Max->isHidden());
}

TEST_F(Frames, ADialogOpensCentredOnTheDesktop) {
    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(false));
    dialog->show();
    // Centres of integer rectangles are rounded, so an exact match is too strict. The distance of
    // 2 adds both axes, which allows one pixel off in each.
    const QPoint offset =
        dialog->geometry().center() - dialog->screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
}

// A picture or a symbol says nothing to a screen reader: every title and
// tool strip button has a name of its own.
TEST_F(Frames, TheButtonsOfTitlesAndToolStripsHaveNames) {
    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(true));
    std::unique_ptr<EditPage> page(createFrame<EditPage>());
    const std::pair<QWidget *, const char *> buttons[] = {
        {dialog->sbtn_restore, "还原"},      {dialog->sbtn_Max, "最大化"},
        {dialog->sbtn_Close, "关闭"},        {page->spToolPageForm, "恢复窗口"},
        {page->spToolPageMax, "最大化窗口"}, {page->spToolPageClose, "关闭窗口"}};
    for (const auto &[button, name] : buttons)
        EXPECT_EQ(button->accessibleName().toStdString(), name)
            << button->objectName().toStdString();
}

TEST_F(Frames, DoubleClickOnTheTitleOfADialogThatMayNotMaximiseChangesNothing) {
    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(false));
    dialog->show();
    const QRect before = dialog->geometry();
    windowtest::doubleClick(dialog->pnl_Titile);
    EXPECT_EQ(dialog->geometry(), before);
    EXPECT_FALSE(dialog->isMaximisedState());
}

struct ImeCase {
    const char *name;
    // mode is what the page holds before the edit is entered; expectedMode and expectedName are
    // what the page's ime() must hold afterwards.
    TImeMode mode;
    const char *stored; // nullptr: nothing stored
    TImeMode expectedMode;
    const char *expectedName;
};

TEST_F(Frames, AnEditGainingTheFocusAppliesTheInputMethodPolicy) {
    // With Open or Chinese, a stored method name leads to Open with that name, while a missing,
    // empty or no-choice value leads to DontCare without a name. DontCare ignores the stored
    // method. Disable ignores it too, and ends as Close with the name "英语".
    const ImeCase cases[] = {
        {"open, nothing chosen", TImeMode::Open, nullptr, TImeMode::DontCare, ""},
        {"open, the no-choice entry", TImeMode::Open, "-请选择-", TImeMode::DontCare, ""},
        {"open, an empty value", TImeMode::Open, "", TImeMode::DontCare, ""},
        {"chinese, a method", TImeMode::Chinese, "中文(简体) - 拼音", TImeMode::Open,
         "中文(简体) - 拼音"},
        {"don't care stays", TImeMode::DontCare, "中文(简体) - 拼音", TImeMode::DontCare, ""},
        {"closed", TImeMode::Disable, "中文(简体) - 拼音", TImeMode::Close, "英语"},
    };
    for (const ImeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Stored values outlive a pass of the loop, so the case with nothing stored gets an empty
        // settings file instead of relying on its place in the table.
        if (c.stored)
            paramset::host::SetUserConfigParam("RunParameter", "SysIME", c.stored);
        else
            inst.writeFile("users/default/UserSetting.ini", "");
        std::unique_ptr<EditPage> page(createFrame<EditPage>());
        page->ime().mode = c.mode;
        ASSERT_TRUE(page->edit->OnEnter);
        page->edit->OnEnter();
        EXPECT_EQ(page->ime().mode, c.expectedMode);
        EXPECT_EQ(page->ime().name.toStdString(), c.expectedName);
    }
}

TEST_F(Frames, AnEditWithItsOwnEnterHandlerKeepsIt) {
    int ownCalls = 0;
    class OwnHandlerPage : public Tfrm_CustomEx {
    public:
        explicit OwnHandlerPage(int &calls) {
            edit = new TFlatEdit(this);
            // The handler is set in the constructor, so it is already there when the frame looks
            // for edits to hook. It refers to the caller's counter, which therefore has to outlive
            // the page.
            edit->OnEnter = [&calls] { ++calls; };
        }
        TFlatEdit *edit;
    };
    std::unique_ptr<OwnHandlerPage> page(createFrame<OwnHandlerPage>(ownCalls));
    page->ime().mode = TImeMode::Disable;
    paramset::platform::sendMessage(page.get(), 0x517, 0, 0); // hooks again
    page->edit->OnEnter();
    EXPECT_EQ(ownCalls, 1);
    // The table above turns Disable into Close when the policy runs. The unchanged mode shows that
    // the policy did not run beside the edit's own handler.
    EXPECT_EQ(page->ime().mode, TImeMode::Disable);
}

TEST_F(Frames, AFrameAskedForOnAWorkerThreadIsBuiltOnTheMainThread) {
    std::atomic<bool> done = false;
    EditPage *page = nullptr;
    std::thread worker([&] {
        page = createFrame<EditPage>();
        done = true;
    });
    // The worker waits inside createFrame until the main thread has built the page, so events must
    // be processed here. Joining at once would leave both threads waiting for each other.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    ASSERT_NE(page, nullptr);
    // A QObject belongs to the thread that created it, so its thread() tells where the constructor
    // ran.
    EXPECT_EQ(page->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(mainFrameNotices(), Notices{"WM_RUNINMAINTHREAD"});
    delete page;
}

TEST_F(Frames, DestructionAndTheModalRunAskedForOnAWorkerThreadHappenOnTheMainThread) {
    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(false));
    std::thread::id ranOn;
    // Closes the dialog once its modal run has shown it.
    QTimer closer;
    // exec does not return while the dialog is open, so something has to close it from within. The
    // timer fires in the main thread's loop, also during the modal run, and looks every 10 ms
    // whether the dialog is visible yet.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (dialog->isVisible()) {
            ranOn = std::this_thread::get_id();
            dialog->sbtn_CloseClick();
        }
    });
    closer.start(10);
    EditPage *page = createFrame<EditPage>();
    // The QPointer becomes null when the page is destroyed, so the test can see that without
    // touching freed memory.
    QPointer<EditPage> watch = page;
    std::atomic<bool> done = false;
    // Neither Rejected (0) nor Accepted (1) equals -2, so the later check proves that the result
    // of exec came back to the worker.
    int result = -2;
    std::thread worker([&] {
        result = dialog->exec();
        destroyFrame(page);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(watch.isNull());
    const auto notices = mainFrameNotices();
    // The size is asserted first because the next line indexes the list. Just the first notice is
    // compared; destroying the page adds one of its own.
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[0], "WM_RUNINMAINTHREAD");
}

TEST_F(Frames, AnActivatedPageKeepsTheHostsCaptionActive) {
    std::unique_ptr<EditPage> page(createFrame<EditPage>());
    // The event is delivered straight to the page, so the test does not depend on the platform
    // really activating a window.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(page.get(), &activate);
    EXPECT_EQ(mainFrameNotices(), Notices{"WM_NCACTIVATE 1"});
    mainFrame.reset();
    QCoreApplication::sendEvent(page.get(), &activate);
    EXPECT_EQ(mainFrameNotices(), Notices{"WM_NCACTIVATE 1"}) << "no host window, nothing sent";
}

TEST_F(Frames, WithoutAHostMainWindowAWorkerThreadsRequestIsRefused) {
    mainFrame.reset();
    std::atomic<bool> refused = false, done = false;
    std::thread worker([&] {
        // The refusal arrives as an exception on the worker. It has to be caught inside the thread
        // function, because one that escapes it ends the whole program. done is set after either
        // outcome, so the main loop below finishes.
        try {
            createFrame<EditPage>();
        } catch (const EMainThreadRequired &) {
            refused = true;
        }
        done = true;
    });
    // The main thread is asked, as it would be with a main window.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_TRUE(refused);
}

// The flat look comes from the style, never a style sheet (which doubles
// the cost of opening a window), and reaches controls added after creation.
TEST_F(Frames, EveryControlTakesTheFlatLookAlsoWhenAddedLater) {
    std::unique_ptr<EditPage> page(createFrame<EditPage>());
    page->resize(300, 200);
    EXPECT_TRUE(page->styleSheet().isEmpty());
    EXPECT_EQ(page->edit->style(), flatStyle());
    auto *later = new QGroupBox(QStringLiteral("组"), page.get());
    auto *inner = new QLineEdit(later);
    later->setGeometry(10, 60, 200, 100);
    // Built elsewhere and moved in, with a control of its own.
    auto *moved = new QWidget;
    auto *movedEdit = new QLineEdit(moved);
    moved->setParent(later);
    page->show();
    // The late controls are checked after pending events have run, which gives a look applied
    // through posted events its chance to arrive.
    QCoreApplication::processEvents();
    for (QWidget *w : {static_cast<QWidget *>(later), static_cast<QWidget *>(inner), moved,
                       static_cast<QWidget *>(movedEdit)})
        EXPECT_EQ(w->style(), flatStyle()) << w->metaObject()->className();

    // The group box's side borders are drawn in the look's colour.
    QImage image(later->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    later->render(&painter);
    painter.end();
    // Half the height keeps the samples clear of the title and the corners, so the first and last
    // columns show the plain side borders. The white ground differs from the border colour, so a
    // border that was not drawn would be noticed.
    const int middle = image.height() / 2;
    EXPECT_EQ(QColor(image.pixel(0, middle)), QColor(0xc8, 0xd2, 0xde));
    EXPECT_EQ(QColor(image.pixel(image.width() - 1, middle)), QColor(0xc8, 0xd2, 0xde));
}

// A button the keyboard is on shows it: the bottom bar's flat buttons and
// the title bar's picture buttons draw a dotted white frame inside, a page's
// toolbar buttons a blue one, and nothing else of them changes.
TEST_F(Frames, AFocusedButtonDrawsAFocusFrameInsideItself) {
    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(false));
    auto *bar = new QHBoxLayout(dialog->pnl_bottom);
    // Qt's tab chain follows the order of creation, so first has to be made before second for Tab
    // to lead from one to the other.
    auto *first = new QPushButton(QStringLiteral("保存"), dialog->pnl_bottom);
    auto *second = new QPushButton(QStringLiteral("测试连接"), dialog->pnl_bottom);
    bar->addWidget(first);
    bar->addWidget(second);
    dialog->show();
    QCoreApplication::processEvents();
    // Renders without DrawWindowBackground, so the picture holds what the button paints itself,
    // over magenta where it paints nothing.
    auto picture = [](QWidget *w) {
        QImage image(w->size(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        w->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // A page's toolbar button, on the toolbar's lighter colour.
    std::unique_ptr<EditPage> page(createFrame<EditPage>());
    QToolButton *tool = page->addToolButton("tbtnSave", "保存");
    page->show();
    QCoreApplication::processEvents();
    // Each button reached by a key from the one before it in the chain.
    struct Case {
        QWidget *button, *before;
        Qt::Key key;
        QColor frame;
    };
    // Tab leads from first to second and from there to the close button, both framed in white.
    // Backtab leads from the page's edit to its toolbar button, framed in blue.
    for (const Case &c : {Case{second, first, Qt::Key_Tab, Qt::white},
                          Case{dialog->sbtn_Close, second, Qt::Key_Tab, Qt::white},
                          Case{tool, page->edit, Qt::Key_Backtab, QColor(0x3c, 0x8c, 0xe6)}}) {
        QWidget *button = c.button;
        SCOPED_TRACE(button->objectName().toStdString() + " " + button->metaObject()->className());
        // hasFocus is true just in the active window, and the last case moves from the dialog to
        // the page.
        button->activateWindow();
        QCoreApplication::processEvents();
        c.before->setFocus(Qt::OtherFocusReason);
        const QImage plain = picture(button);
        // A click gives the focus but no frame: the frame is the keyboard's.
        button->setFocus(Qt::MouseFocusReason);
        // This attribute belongs to the window, not the button, so the key of an earlier case in
        // the same dialog would still count here. Clearing it makes the focus look like one given
        // by the mouse.
        button->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
        EXPECT_EQ(picture(button), plain);
        c.before->setFocus(Qt::OtherFocusReason);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // Sent to the native window's handle, the key takes Qt's normal route and moves the focus
        // itself. Calling setFocus would skip the step that marks the focus as the keyboard's.
        QCoreApplication::sendEvent(button->window()->windowHandle(), &press);
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = picture(button);
        // changed counts the pixels that differ from the unfocused picture, and white those among
        // them in the case's frame colour, blue included. Both must end equal, so no other change
        // passes. A button of 80 by 30 needs more than (80 + 30) / 2 = 55 such pixels, a quarter
        // of its perimeter of 220.
        int changed = 0, white = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != focused.pixel(x, y)) {
                    ++changed;
                    white += QColor(focused.pixel(x, y)) == c.frame ? 1 : 0;
                    // Inside the button's border, never on it.
                    EXPECT_TRUE(x > 0 && y > 0 && x < plain.width() - 1 && y < plain.height() - 1)
                        << x << "," << y;
                }
        // A dotted frame around most of the face: a good part of its perimeter.
        EXPECT_GT(white, (button->width() + button->height()) / 2);
        EXPECT_EQ(white, changed);
    }
}

// Without a compositor a translucent window's clear pixels are black: off
// screen nothing composes, so no dialog shows a shadow. The shadow follows
// the dialog in screen coordinates, also for a dialog inside another window.
TEST_F(Frames, TheShadowShowsOnlyWhereTheDesktopComposesAndSitsOnTheScreen) {
    // The expectations below hold just where nothing composes, so the test stops here on a desktop
    // that does.
    ASSERT_FALSE(paramset::platform::desktopComposesWindows());
    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(false));
    dialog->show();
    QCoreApplication::processEvents();
    auto *shadow = dialog->findChild<TFormShadow *>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->wanted());
    EXPECT_FALSE(shadow->isVisible());
    dialog->move(120, 90);
    QCoreApplication::processEvents();
    // The shadow reaches kSpread past the dialog on each side, so its width and height are each
    // larger by twice that. Its place is kept up to date even while it is hidden.
    const int s = TFormShadow::kSpread;
    EXPECT_EQ(shadow->geometry(), dialog->frameGeometry().adjusted(-s, -s, s, s));

    // Docked: a child of the host's container, never shadowed, and placed by
    // the container's place on the screen, not the dialog's inside it.
    QWidget container;
    container.setGeometry(200, 150, 700, 500);
    container.show();
    // Declared after the container, the dialog is destroyed first. In the other order the
    // container would delete it as its child, and the pointer would delete it again.
    std::unique_ptr<MaxDialog> docked(createFrame<MaxDialog>(false));
    docked->setParent(&container);
    docked->setGeometry(30, 40, 600, 400);
    docked->show();
    QCoreApplication::processEvents();
    auto *dockedShadow = docked->findChild<TFormShadow *>();
    ASSERT_NE(dockedShadow, nullptr);
    EXPECT_FALSE(dockedShadow->wanted());
    EXPECT_FALSE(dockedShadow->isVisible());
    // The dialog's 30,40 counts from the container, which stands at 200,150. The shadow therefore
    // surrounds a rectangle at 230,190 on the screen.
    EXPECT_EQ(dockedShadow->geometry(),
              QRect(container.mapToGlobal(QPoint(30, 40)), QSize(600, 400)).adjusted(-s, -s, s, s));
}

// The rings are drawn once for a size and copied at every paint after.
TEST_F(Frames, TheShadowIsDrawnOncePerSize) {
    TFormShadow shadow(nullptr);
    shadow.resize(300, 200);
    QImage target(300, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    shadow.render(&target);
    // The cache key changes when a picture is replaced or drawn on, so an equal key after the
    // second render means that the picture was reused.
    const qint64 first = shadow.picture().cacheKey();
    ASSERT_FALSE(shadow.picture().isNull());
    // The corner is clear, the ring beside the dialog's edge is not.
    EXPECT_EQ(qAlpha(target.pixel(0, 0)), 0);
    // Row kSpread - 1 is the last one above the dialog's edge, where the ring has to be visible.
    // The point 150,100 is the middle, covered by the dialog, and stays clear.
    EXPECT_GT(qAlpha(target.pixel(150, TFormShadow::kSpread - 1)), 0);
    EXPECT_EQ(qAlpha(target.pixel(150, 100)), 0);
    target.fill(Qt::transparent);
    shadow.render(&target);
    EXPECT_EQ(shadow.picture().cacheKey(), first);
    shadow.resize(320, 200);
    QImage wider(320, 200, QImage::Format_ARGB32_Premultiplied);
    shadow.render(&wider);
    EXPECT_NE(shadow.picture().cacheKey(), first);
    EXPECT_EQ(shadow.picture().size(), QSize(320, 200));
}

// A list box's drop-down list is built on first use, not by the look or the
// skin's font (it costs a good part of opening a window), and has both then;
// once shown, a box still measures itself again when its font changes.
TEST_F(Frames, AListBoxTakesTheLookAndFontAndBuildsItsDropDownOnFirstUse) {
    std::unique_ptr<ComboPage> page(createFrame<ComboPage>());
    QComboBox *opened = page->combos[0], *kept = page->combos[1];
    EXPECT_EQ(opened->style(), flatStyle());
    EXPECT_EQ(opened->font().pixelSize(), page->font().pixelSize());
    page->resize(300, 200);
    page->show();
    QCoreApplication::processEvents();
    // These checks stand before any use of view(), which builds the list by itself.
    EXPECT_FALSE(hasDropDownList(opened));
    EXPECT_FALSE(hasDropDownList(kept));
    EXPECT_EQ(kept->sizeHint().height(), 26) << "measured under the look";

    opened->showPopup();
    QCoreApplication::processEvents();
    ASSERT_TRUE(hasDropDownList(opened));
    // The view lies inside a popup window of its own, so the style is checked on that window as
    // well as the font on the view.
    QWidget *list = opened->view()->window();
    EXPECT_EQ(list->style(), flatStyle());
    EXPECT_EQ(opened->view()->font(), opened->font());
    opened->hidePopup();

    QFont larger = page->font();
    // The box measured 26 before, too low for a font of 40 pixels. A hint above 40 shows that the
    // earlier measurement was dropped, here for the box whose list was not opened.
    larger.setPixelSize(40);
    page->setFont(larger);
    EXPECT_GT(kept->sizeHint().height(), 40);
}

// A box made editable keeps its drop-down unbuilt too, and its list, built on
// first use, is the one setEditable would have made for it.
TEST_F(Frames, AnEditableListBoxBuildsItsDropDownOnFirstUseAsAnEditableOne) {
    std::unique_ptr<ComboPage> page(createFrame<ComboPage>());
    QComboBox *box = page->combos[0];
    // The second entry is chosen before the box becomes editable, so the line edit must take over
    // its text, and the text must survive the way back at the end.
    box->setCurrentIndex(1);
    setComboEditable(box, true);
    page->resize(300, 200);
    page->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(hasDropDownList(box));
    ASSERT_TRUE(box->isEditable());
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("乙"));
    EXPECT_EQ(box->lineEdit()->style(), flatStyle());
    ASSERT_NE(box->completer(), nullptr);
    EXPECT_EQ(box->completer()->completionMode(), QCompleter::InlineCompletion);

    QComboBox reference;
    // The reference gets the same style before it is made editable, because Qt asks the style how
    // the list should look at that point.
    reference.setStyle(flatStyle());
    reference.addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    reference.setEditable(true);
    box->showPopup();
    QCoreApplication::processEvents();
    ASSERT_TRUE(hasDropDownList(box));
    EXPECT_STREQ(box->itemDelegate()->metaObject()->className(),
                 reference.itemDelegate()->metaObject()->className());
    EXPECT_EQ(box->view()->verticalScrollBarPolicy(), reference.view()->verticalScrollBarPolicy());
    box->hidePopup();

    setComboEditable(box, false);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->currentText(), QStringLiteral("乙"));
}

// Port and count fields hold ASCII digits only, up to their length; whatever
// else is typed or pasted is dropped whole.
TEST_F(Frames, ADigitsFieldTakesOnlyDigitsUpToItsLength) {
    struct Case {
        const char *typed, *kept;
    };
    // With a length of 5, "123456" is cut to "12345", but "80a" leaves nothing rather than "80".
    // The full-width "１２" are digits in Unicode and are refused all the same.
    const Case cases[] = {{"8080", "8080"}, {"80a", ""},         {"-1", ""}, {" 1", ""},
                          {"１２", ""},     {"123456", "12345"}, {"", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // insert adds to the text already there, so each case needs an empty field. It also
        // respects the field's checks, as typing and pasting do.
        TFlatEdit edit;
        AcceptDigitsOnly(&edit, 5);
        edit.insert(QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.kept);
    }
}

// A panel filling itself, and its stretched picture, paint as one fill and
// one stretched picture would, also around a child that covers part of it.
TEST_F(Frames, APanelFillingItselfPaintsAsOneFillAndPicture) {
    QImage picture(8, 60, QImage::Format_ARGB32);
    // The colour differs by row and column, so a shifted or wrongly scaled piece shows up. The
    // lower half has alpha 128 and lets the fill through, so painting a part twice would change
    // its colour.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor(y * 4, 255 - y * 4, x * 30, y < 30 ? 255 : 128));
    TKavoPanel panel;
    QPalette p = panel.palette();
    p.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
    panel.setPalette(p);
    panel.setFillsBackground(true);
    panel.setBackground(picture);
    panel.setStretch(true);
    // Stretching 60 rows to 437 gives about 7.28 pixels for each, so pieces drawn separately would
    // not meet unless they were scaled as one picture.
    panel.resize(200, 437);
    auto *cover = new QWidget(&panel);
    cover->setAutoFillBackground(true);
    // The opaque child lies inside the panel, so the area left for the panel to paint is no longer
    // one rectangle.
    cover->setGeometry(40, 100, 60, 150);
    QImage drawn(panel.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::black);
    panel.render(&drawn);

    // The expected image is made the simple way: one fill, one stretched picture, then the child's
    // colour on top. The comparison allows no differing pixel.
    QImage expected(panel.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(QColor(0x20, 0x40, 0x60));
    QPainter painter(&expected);
    painter.drawImage(expected.rect(), picture);
    painter.fillRect(cover->geometry(), cover->palette().window());
    painter.end();
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            differing += drawn.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// A framed panel with an opaque picture panel over part of it: the frame is
// whole, the picture covers its panel, and a repaint of a part that crosses
// both leaves everything outside that part alone.
TEST_F(Frames, AFramedPanelAroundAnOpaquePicturePaintsFrameFillAndPicture) {
    QImage picture(8, 60, QImage::Format_RGB32);
    // Column 0 gets the gradient first, because the other columns are darker copies of it. The
    // factor runs from 110 at x = 1 to 170 at x = 7, so each column is different.
    for (int y = 0; y < picture.height(); ++y)
        picture.setPixelColor(0, y, QColor(y * 4, 255 - y * 4, 90));
    for (int x = 1; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            picture.setPixelColor(x, y, picture.pixelColor(0, y).darker(100 + x * 10));
    TKavoPanel body;
    // This panel does not come from createFrame, so the look has to be applied by hand.
    applyFlatStyle(&body);
    QPalette p = body.palette();
    p.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
    p.setColor(QPalette::WindowText, QColor(0xf0, 0x10, 0x10));
    body.setPalette(p);
    body.setFrameShape(QFrame::Box);
    body.setLineWidth(1);
    body.setFillsBackground(true);
    body.resize(300, 437);
    auto *strip = new TKavoPanel(&body);
    strip->setBackground(picture);
    strip->setStretch(true);
    // The strip leaves two columns on each side: 0 and 299 for the frame, 1 and 298 for the fill.
    // It is 60 high like the picture, so the stretching is in width alone.
    strip->setGeometry(2, 2, 296, 60);

    QImage expected(body.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(QColor(0x20, 0x40, 0x60));
    QPainter painter(&expected);
    painter.setPen(QColor(0xf0, 0x10, 0x10));
    // drawRect covers one pixel more than the size it is given, so 299 by 436 ends exactly on the
    // last column and row.
    painter.drawRect(QRect(QPoint(0, 0), body.size() - QSize(1, 1)));
    painter.drawImage(strip->geometry(), picture);
    painter.end();
    // Inside the part a pixel must match the expected image, and outside it the black that the
    // target was filled with, so painting beyond the part is counted as well.
    const auto differing = [&](const QImage &drawn, const QRegion &part) {
        int count = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                count += drawn.pixel(x, y) !=
                         (part.contains(QPoint(x, y)) ? expected.pixel(x, y) : qRgb(0, 0, 0));
        return count;
    };
    // The second part covers rows 30 to 329 and columns 0 to 119, so it cuts through the strip,
    // the fill below it and the left frame line.
    for (const QRegion &part : {QRegion(body.rect()), QRegion(0, 30, 120, 300)}) {
        QImage drawn(body.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::black);
        // render puts the corner of the region at the given offset, so passing that same corner
        // keeps the coordinates equal to those of the expected image.
        body.render(&drawn, part.boundingRect().topLeft(), part);
        EXPECT_EQ(differing(drawn, part), 0) << part.boundingRect().width();
    }
}

TEST_F(Frames, ASkinChangeRestylesEveryOpenFrame) {
    // The schemes are written before the frames are created, as the first colours are taken then.
    writeSkinSchemes();
    std::unique_ptr<EditPage> page(createFrame<EditPage>());
    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(false));
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(0xD0, 0xE0, 0xF0));
    EXPECT_EQ(page->ModuleToolbar->palette().color(QPalette::Window), QColor(0xA0, 0xC0, 0xE0));
    paramset::host::SetUserConfigParam("RunParameter", "CurrentSkinScheme", "green");
    // The setting names the new scheme, and this call makes the frames that are already open take
    // it up: the page goes from D0E0F0 to D0F0D0.
    paramset::host::SendFramesSkinChange(0);
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(0xD0, 0xF0, 0xD0));
    EXPECT_EQ(page->ModuleToolbar->palette().color(QPalette::Window), QColor(0xA0, 0xE0, 0xA0));
    EXPECT_EQ(page->pnlToolResize->palette().color(QPalette::Window), QColor(0xA0, 0xE0, 0xA0));
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(0xD0, 0xF0, 0xD0));
}

TEST_F(Frames, ATitlePictureThatIsNowhereLeavesTheDefault) {
    writeSkinSchemes();
    inst.writeFile("Skins.ini", "[blue]\r\nFormTitleBarBackImg=Image\\missing.png\r\n"
                                "FormTitleBarLogImg=Image\\logo.png\r\n");
    QImage logo(16, 16, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    // Saving an image does not create folders, so the folder comes first. Both have to exist
    // before the dialog is created, which is when it loads its pictures.
    paramset::platform::createFolderChain(inst.path("Image/"));
    ASSERT_TRUE(logo.save(QString::fromStdString(inst.path("Image/logo.png"))));
    std::unique_ptr<MaxDialog> dialog(createFrame<MaxDialog>(false));
    // One picture is missing and the other exists in the same scheme, so the default bar stays
    // while the logo is still replaced. The solid red makes any pixel of it enough to recognise
    // it.
    EXPECT_EQ(dialog->pnl_Titile->background().height(), 35) << "the default bar stays";
    EXPECT_EQ(dialog->btn_SysTitile->image().pixelColor(3, 3), QColor(Qt::red))
        << "found under the installation folder";
}

} // namespace
