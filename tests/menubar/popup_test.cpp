// Popup panels: size and placement, the nested loop and which events close
// or keep it, the other-popups rule; the scroll bar's mouse; the title tip and
// the delayed hint, with the timers driven by hand.
#include "menutest.h"

#include "paramcenter/menubar/hintwindow.h"
#include "paramcenter/menubar/popuppanel.h"

#include <QPainter>
#include <QTimer>

#include <functional>
#include <vector>

using namespace paramset::menubar;
using menutest::Form;

namespace {

// The first word of a position is the side of the item, the second the way the panel extends from
// there. For ppUpLeft the right edges line up, 140 - 60 = 80, and the panel ends at the item's
// top, 50 - 30 = 20.
TEST(PopupPlacement, EachPositionAgainstTheItem) {
    const TRect r{100, 50, 140, 70};
    const struct {
        TPopupPosion where;
        QPoint origin;
    } cases[] = {{ppUpLeft, {80, 20}},     {ppUpRight, {100, 20}},  {ppDownLeft, {80, 70}},
                 {ppDownRight, {100, 70}}, {ppLeftUp, {40, 40}},    {ppLeftDown, {40, 50}},
                 {ppRightUp, {140, 40}},   {ppRightDown, {140, 50}}};
    for (const auto &c : cases)
        EXPECT_EQ(TPopupPanel::PopupOrigin(c.where, r, 60, 30), c.origin) << c.where;
}

// A panel past the right or bottom edge moves back until it ends there: 300 - 50 = 250. The right
// edge wins when both cannot be kept, so a panel of 400 starts at 300 - 400 = -100.
TEST(PopupPlacement, KeptInsideTheForm) {
    const QSize form(300, 200);
    const struct {
        QPoint origin;
        int w, h;
        QPoint kept;
    } cases[] = {{{-5, -7}, 50, 50, {0, 0}},
                 {{280, 180}, 50, 50, {250, 150}},
                 {{10, 10}, 50, 50, {10, 10}},
                 {{250, 150}, 50, 50, {250, 150}},
                 {{100, 10}, 400, 50, {-100, 10}}}; // wider than the form
    for (const auto &c : cases)
        EXPECT_EQ(TPopupPanel::KeepInside(c.origin, c.w, c.h, form), c.kept);
}

// A row of three items at the top of a 600 x 400 form; item 0 and item 1 pop
// up a column of three sub-items on hover.
class Popups : public ::testing::Test {
protected:
    // The bar keeps its height of 30, so item i covers x from 60 * i and the popups start at y =
    // 30. Sub-lists size their own height, 3 * 20 = 60.
    void SetUp() override {
        TVmMenus &menus = form.bar->Menus();
        menus.MenuContainer().SetItemAlign(miaLeft);
        menus.MenuContainer().SetDisplayStyle(dsPopup);
        menus.MenuContainer().SetPopupPosion(ppDownRight);
        menus.MenuContainer().SetAutoHeight(false);
        form.bar->SetBounds(0, 0, 300, 30);
        menutest::fill(menus, 3, 60);
        for (int i = 0; i < 2; ++i) {
            TVmMenus &sub = menus.Items(i)->SubMenus();
            sub.MenuContainer().SetItemAlign(miaTop);
            sub.MenuContainer().SetAutoHeight(true);
            menutest::fill(sub, 3, 20);
        }
        form.window->setObjectName(QStringLiteral("form"));
        // A stuck loop fails the test instead of hanging it.
        watchdog.setSingleShot(true);
        watchdog.setInterval(10000);
        // Timers are served by whichever event loop is running, so this fires inside a popup's
        // nested loop too. Hiding the panels is meant to let that loop return.
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "popup loop did not end";
            for (QWidget *w : QApplication::allWidgets())
                if (dynamic_cast<TPopupPanel *>(w))
                    w->hide();
        });
        watchdog.start();
    }
    TVmMenus &menus() { return form.bar->Menus(); }
    TVmMenuItem *item(int i) { return menus().Items(i); }
    TVmMenus &sub(int i) { return item(i)->SubMenus(); }
    QPoint at(int i) { return menutest::centre(item(i)->ContentRect()); }
    // Runs `step` once the popup of `list` is open, inside its loop.
    void inside(TVmMenus &list, std::function<void()> step) {
        // Must be set up before the move or click that opens the popup, because that call does not
        // return until the popup has closed. The timer polls from within the nested loop until the
        // panel is visible and then runs the step once.
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, &list, step = std::move(step)] {
            if (!list.PopupOpen() || !list.PopupPanel() || !list.PopupPanel()->isVisible())
                return;
            // Stopped before the step, which processes events itself and would otherwise be
            // started again by the next tick. deleteLater, because the timer is still emitting its
            // signal.
            poll->stop();
            poll->deleteLater();
            step();
        });
        poll->start(5);
    }
    Form form;
    QTimer watchdog;
};

// While the mouse is in the panel the parent item stays focused along with the sub-item below the
// mouse; y = 25 falls in the second one, 20..40. The point (500, 300) is clear of both bar and
// panel and closes the popup.
TEST_F(Popups, HoverOpensOneThatStaysOverItemAndPanelAndClosesElsewhere) {
    bool checked = false;
    inside(sub(0), [&] {
        TPopupPanel *panel = sub(0).PopupPanel();
        ASSERT_TRUE(panel && panel->isVisible());
        EXPECT_TRUE(sub(0).PopupOpen());
        EXPECT_EQ(panel->parentWidget(), form.window.get());
        // Below the item (ppDownRight); as wide as the widest sub-item.
        EXPECT_EQ(panel->pos(), QPoint(0, 30));
        EXPECT_EQ(panel->width(), sub(0).Items(0)->MeasureItem());
        EXPECT_EQ(panel->height(), 60);
        menutest::moveTo(form.bar, at(0) + QPoint(5, 0));
        EXPECT_TRUE(panel->isVisible());
        menutest::moveTo(panel, QPoint(5, 25));
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(sub(0).Items(1)->State(), msFocused);
        EXPECT_EQ(item(0)->State(), msFocused);
        menutest::moveTo(form.window.get(), QPoint(500, 300));
        EXPECT_FALSE(panel->isVisible());
        // Reached only if the step ran to its end: a failed ASSERT in the lambda leaves just the
        // lambda, and the test itself would go on.
        checked = true;
    });
    menutest::moveTo(form.bar, at(0));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(sub(0).PopupOpen());
    EXPECT_EQ(item(0)->State(), msNormal);
}

// The second step is set up inside the first, before the move to item 1, so it is ready when that
// popup opens. Its panel starts at x = 60, below item 1, and by then the first panel is hidden and
// its item back to normal.
TEST_F(Popups, MovingToTheNextItemSwapsThePopups) {
    bool second = false;
    inside(sub(0), [&] {
        inside(sub(1), [&] {
            EXPECT_FALSE(sub(0).PopupPanel()->isVisible());
            EXPECT_TRUE(sub(1).PopupPanel()->isVisible());
            EXPECT_EQ(sub(1).PopupPanel()->pos(), QPoint(60, 30));
            EXPECT_EQ(item(0)->State(), msNormal);
            second = true;
            menutest::moveTo(form.window.get(), QPoint(500, 300));
        });
        menutest::moveTo(form.bar, at(1));
    });
    menutest::moveTo(form.bar, at(0));
    // Gives events left over from the popups a turn before the results are checked.
    QApplication::processEvents();
    EXPECT_TRUE(second);
    EXPECT_FALSE(sub(1).PopupOpen());
}

TEST_F(Popups, APressOutsideClosesItAndIsHandledWhereItLanded) {
    // Counts the presses that reach it, which tells a press that was swallowed from one that was
    // handed on after closing.
    struct Target : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } *target = new Target;
    target->setParent(form.window.get());
    target->setGeometry(400, 200, 100, 100);
    // A child added to a window that is already visible stays hidden until it is shown.
    target->show();
    inside(sub(0), [&] {
        // Neither losing the active window nor the application closes it.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(form.window.get(), &deactivate);
        QEvent appDeactivate(QEvent::ApplicationDeactivate);
        QApplication::sendEvent(qApp, &appDeactivate);
        EXPECT_TRUE(sub(0).PopupPanel()->isVisible());
        menutest::press(target, QPoint(10, 10));
        EXPECT_FALSE(sub(0).PopupPanel()->isVisible());
        EXPECT_EQ(target->presses, 0); // not yet: after the popup has gone
    });
    menutest::moveTo(form.bar, at(0));
    QApplication::processEvents();
    EXPECT_EQ(target->presses, 1);
    // Pairs the press, so that the button is not left down.
    menutest::release(target, QPoint(10, 10));
}

// Item 2 has no sub-list, so moving to it closes the popup. The same move must also make it the
// hot item, ready for the click without another move. Selecting it then takes the selection from
// the sub-item, although that sits in another list.
TEST_F(Popups, AClickOnAnotherItemWorksAtOnceAndSubItemsSelect) {
    int selected = -1;
    sub(0).Items(2)->OnSelected = [&](TVmMenuItem *, bool &) { selected = 2; };
    inside(sub(0), [&] {
        TPopupPanel *panel = sub(0).PopupPanel();
        const QPoint onTwo = menutest::centre(sub(0).Items(2)->ContentRect());
        menutest::moveTo(panel, onTwo);
        menutest::click(panel, onTwo);
        EXPECT_EQ(selected, 2);
        EXPECT_TRUE(sub(0).Items(2)->Selected());
        EXPECT_TRUE(panel->isVisible()); // selecting keeps it open
        menutest::moveTo(form.bar, at(2));
    });
    menutest::moveTo(form.bar, at(0));
    QApplication::processEvents();
    EXPECT_EQ(menus().HotItem(), item(2));
    menutest::click(form.bar, at(2));
    EXPECT_TRUE(item(2)->Selected());
    EXPECT_FALSE(sub(0).Items(2)->Selected()); // one selection for the tree
}

// Without AutoPopup hovering just focuses the item. The click does not return while the popup is
// open, so HidePopup has to be called from inside.
TEST_F(Popups, WithoutAutoPopupAClickOpensItAndHidePopupClosesIt) {
    sub(0).MenuContainer().SetAutoPopup(false);
    menutest::moveTo(form.bar, at(0));
    EXPECT_FALSE(sub(0).PopupOpen());
    EXPECT_EQ(item(0)->State(), msFocused);
    bool opened = false;
    inside(sub(0), [&] {
        opened = sub(0).PopupPanel()->isVisible();
        EXPECT_EQ(item(0)->State(), msFocused);
        sub(0).HidePopup();
    });
    menutest::click(form.bar, at(0));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(sub(0).PopupOpen());
    EXPECT_FALSE(sub(0).PopupPanel()->isVisible());
}

// Above the item the panel of 60 would start at y = -60; it is moved down to 0 and so covers the
// item.
TEST_F(Popups, APanelThatWouldLeaveTheFormIsMovedBack) {
    sub(0).MenuContainer().SetPopupPosion(ppUpRight); // above the top edge
    QPoint pos;
    inside(sub(0), [&] {
        pos = sub(0).PopupPanel()->pos();
        sub(0).HidePopup();
    });
    menutest::moveTo(form.bar, at(0));
    EXPECT_EQ(pos, QPoint(0, 0));
}

// The width is the items' 3 * 20 plus the side margins 3 and 4. In a row MeasureItem gives a
// height, so the tallest item plus the margins 2 and 5 makes the panel's height.
TEST_F(Popups, ARowPopupIsAsHighAsItsTallestItemAndAsWideAsItsItems) {
    TMenuContainer &k = sub(0).MenuContainer();
    k.SetItemAlign(miaLeft);
    k.SetAutoWidth(true);
    k.Margins().SetAll(3, 2, 4, 5);
    k.Constraints().SetMaxHeight(0);
    QSize size;
    inside(sub(0), [&] {
        size = sub(0).PopupPanel()->size();
        sub(0).HidePopup();
    });
    menutest::moveTo(form.bar, at(0));
    int tallest = 0;
    for (int i = 0; i < 3; ++i)
        tallest = std::max(tallest, sub(0).Items(i)->MeasureItem());
    EXPECT_EQ(size, QSize(3 + 60 + 4, 2 + tallest + 5));
    EXPECT_EQ(k.ItemAlign(), miaLeft); // restored after the sizing layout
}

// The selection is made while the popup is open and checked after its loop has ended, so it is the
// closing that must have cleared it.
TEST_F(Popups, ClosingClearsWhatTheSubListAsks) {
    sub(0).MenuContainer().SetClearSelectionOnHide(true);
    inside(sub(0), [&] {
        sub(0).Items(1)->SetSelected(true);
        sub(0).HidePopup();
    });
    menutest::moveTo(form.bar, at(0));
    EXPECT_FALSE(sub(0).Items(1)->Selected());
}

// ---- scroll bar mouse

// As the layout tests: 10 items of 20, view 100, track 100 (no arrows but
// for the one test that adds them), slider 50, ScrollMax 50, ratio 2.
class BarMouse : public ::testing::Test {
protected:
    void SetUp() override {
        TMenuContainer &k = control.Menus().MenuContainer();
        k.SetAutoHeight(false);
        bar().SetVisible(true);
        arrows(0);
        menutest::fill(control.Menus(), 10, 20);
        control.SetBounds(0, 0, 100, 100);
        paint();
    }
    TVertScrollBar &bar() { return control.Menus().MenuContainer().VertScrollBar(); }
    void arrows(int size) {
        // Set in all four styles, so that the track keeps its length when the bar's state changes.
        for (TScrollBarStyle *s : {&bar().NormalStyle(), &bar().FocusedStyle(),
                                   &bar().DisableStyle(), &bar().DownStyle()}) {
            s->FirstArrow().SetSize(size);
            s->LastArrow().SetSize(size);
        }
    }
    void paint() {
        control.Repaint();
        QImage image = menutest::canvas(100, 100);
        QPainter painter(&image);
        control.Menus().PaintItems(painter);
    }
    // Painting after the click brings the slider's rectangle up to date, which the next click is
    // measured against.
    void clickAt(int x, int y) {
        control.Menus().MouseDown(x, y);
        control.Menus().MouseUp(x, y);
        paint();
    }
    TMenuControl control;
};

// Below the slider its bottom edge goes to the click, above it its top edge. So 80 - 50 moves it
// from 0 to 30, then 10 - 30 back to 10, and 99 - 60 on to 49. The mouse is still over the bar
// after the click, hence sbFocused.
TEST_F(BarMouse, ClickingTheTrackMovesTheSliderToTheClick) {
    TVmMenus &m = control.Menus();
    clickAt(90, 80); // below the slider (0..50): 80 - 50
    EXPECT_EQ(m.ScrollPosition(), 30);
    EXPECT_EQ(m.SliderRect().Top, 30);
    clickAt(90, 10); // above it: 10 - 30
    EXPECT_EQ(m.ScrollPosition(), 10);
    EXPECT_EQ(m.SliderRect().Top, 10);
    clickAt(90, 99); // 99 - 60
    EXPECT_EQ(m.ScrollPosition(), 49);
    EXPECT_EQ(bar().State(), sbFocused);
}

// Two arrows of 10 leave a track of 80 and a slider of 80 * 100 / 200 = 40. Steps of 15 give 15,
// 30, then 45 cut to 40; back from there 25, 10, and -5 cut to 0.
TEST_F(BarMouse, ArrowsStepByTheIncrementAndStopAtTheEnds) {
    arrows(10);
    bar().SetIncrement(15);
    paint();
    TVmMenus &m = control.Menus();
    // Track 80, slider 40, ScrollMax 40.
    EXPECT_EQ(m.ScrollMax(), 40);
    clickAt(90, 95);
    EXPECT_EQ(m.ScrollPosition(), 15);
    clickAt(90, 95);
    clickAt(90, 95);
    EXPECT_EQ(m.ScrollPosition(), 40);
    clickAt(90, 95); // the last arrow at ScrollMax stays there
    EXPECT_EQ(m.ScrollPosition(), 40);
    clickAt(90, 5);
    EXPECT_EQ(m.ScrollPosition(), 25);
    for (int i = 0; i < 3; ++i)
        clickAt(90, 5);
    EXPECT_EQ(m.ScrollPosition(), 0);
}

// The slider moves by as much as the mouse has since the press: 32 - 20 = 12, and 200 - 20 = 180
// is cut to ScrollMax. At position 50 the items are shifted by 100, so y = 10 is 110 in the
// content, within item 5.
TEST_F(BarMouse, DraggingTheSliderFollowsTheMouseWithinZeroToScrollMax) {
    TVmMenus &m = control.Menus();
    m.MouseMove(90, 20);
    EXPECT_EQ(bar().State(), sbFocused);
    m.MouseDown(90, 20);
    EXPECT_TRUE(m.Dragging());
    EXPECT_EQ(bar().State(), sbDown);
    m.MouseMove(90, 32);
    EXPECT_EQ(m.ScrollPosition(), 12);
    m.MouseMove(10, 200); // off the bar, still dragging
    EXPECT_EQ(m.ScrollPosition(), 50);
    m.MouseUp(10, 200);
    EXPECT_FALSE(m.Dragging());
    EXPECT_EQ(bar().State(), sbNormal);
    EXPECT_EQ(m.ScrollPosition(), 50); // a drag's release does not step
    m.MouseMove(10, 10);
    EXPECT_EQ(m.HotItem(), m.Items(5)); // at ScrollMax the view shows the last five
}

// The point (90, 10) lies in the bar's strip, so moving there clears the hot item. A floating bar
// takes no strip, and the item below gets the mouse.
TEST_F(BarMouse, TheBarTakesTheMouseFromTheItemsUnlessItFloats) {
    TVmMenus &m = control.Menus();
    m.MouseMove(10, 10);
    EXPECT_EQ(m.HotItem(), m.Items(0));
    m.MouseMove(90, 10);
    EXPECT_EQ(m.HotItem(), nullptr);
    bar().SetFloat(true);
    paint();
    m.MouseMove(90, 10); // the items run under a floating bar
    EXPECT_EQ(m.HotItem(), m.Items(0));
}

// ---- title tip and delayed hint

class Tips : public ::testing::Test {
protected:
    void SetUp() override {
        form.bar->SetBounds(0, 0, 80, 200);
        menutest::fill(form.bar->Menus(), 2, 30);
    }
    TVmMenuItem *item(int i) { return form.bar->Menus().Items(i); }
    QPoint at(int i) { return menutest::centre(item(i)->ContentRect()); }
    Form form;
};

// The title does not fit the 80 of the bar, and the tip appears with the move itself, with no
// timer run by hand. Its width is what MeasureItem asks for, so the whole title fits.
TEST_F(Tips, AColumnItemTooNarrowForItsTitleShowsItWholeAtOnce) {
    item(0)->SetTitle(QStringLiteral("a title far too long for eighty pixels"));
    menutest::moveTo(form.bar, at(0));
    ASSERT_NE(item(0)->TitleTip(), nullptr);
    EXPECT_TRUE(item(0)->TitleTip()->isVisible());
    EXPECT_EQ(item(0)->TitleTip()->Caption(), item(0)->Title());
    EXPECT_EQ(item(0)->TitleTip()->width(), item(0)->MeasureItem());
    // Over its own row: the next item stays uncovered, and the mouse passes
    // through the tip to whatever it does cover.
    const QPoint corner =
        form.bar->mapToGlobal(QPoint(item(0)->BoundsRect().Left + 1, item(0)->ContentRect().Top));
    EXPECT_EQ(item(0)->TitleTip()->pos(), corner + QPoint(10, 0));
    const QRect next(form.bar->mapToGlobal(item(1)->ContentRect().toQRect().topLeft()),
                     item(1)->ContentRect().toQRect().size());
    // Both rectangles are in screen coordinates: geometry() of a top-level window already is, and
    // the item's was mapped.
    EXPECT_FALSE(item(0)->TitleTip()->geometry().intersects(next));
    EXPECT_TRUE(item(0)->TitleTip()->windowFlags() & Qt::WindowTransparentForInput);
    menutest::moveTo(form.bar, at(1));
    EXPECT_FALSE(item(0)->TitleTip()->isVisible());
    // "item 1" fits.
    EXPECT_TRUE(item(1)->TitleTip() == nullptr || !item(1)->TitleTip()->isVisible());
}

TEST_F(Tips, ARowShowsNoTitleTip) {
    form.bar->Menus().MenuContainer().SetItemAlign(miaLeft);
    item(0)->SetTitle(QStringLiteral("a title far too long for thirty pixels"));
    menutest::moveTo(form.bar, at(0));
    // No tip at all and a hidden one both count as not shown.
    EXPECT_TRUE(item(0)->TitleTip() == nullptr || !item(0)->TitleTip()->isVisible());
}

// Calling the timer functions directly saves the test from waiting 400 and then 3000 ms. The hint
// window already exists while the first timer runs, but stays hidden until it fires.
TEST_F(Tips, TheHintShowsAfterTheFirstTimerAndGoesAfterTheSecond) {
    TVmMenus &menus = form.bar->Menus();
    item(0)->SetHint(QStringLiteral("what this does"));
    item(0)->SetShowHint(true);
    menutest::moveTo(form.bar, at(0));
    EXPECT_TRUE(menus.HintShowTimer().isActive());
    EXPECT_EQ(menus.HintShowTimer().interval(), 400);
    EXPECT_TRUE(menus.HintWindow() && !menus.HintWindow()->isVisible());
    menus.HintShowTimerFired();
    EXPECT_FALSE(menus.HintShowTimer().isActive());
    EXPECT_TRUE(menus.HintWindow()->isVisible());
    // Beside the column: below the item it would cover the next one.
    const QRect next(form.bar->mapToGlobal(item(1)->ContentRect().toQRect().topLeft()),
                     item(1)->ContentRect().toQRect().size());
    EXPECT_FALSE(menus.HintWindow()->geometry().intersects(next));
    EXPECT_GE(menus.HintWindow()->x(), form.bar->mapToGlobal(QPoint(form.bar->width(), 0)).x());
    EXPECT_EQ(menus.HintWindow()->Caption(), QStringLiteral("what this does"));
    EXPECT_EQ(menus.HintWindow()->font().pointSize(), 9);
    EXPECT_TRUE(menus.HintHideTimer().isActive());
    EXPECT_EQ(menus.HintHideTimer().interval(), 3000);
    menus.HintHideTimerFired();
    EXPECT_FALSE(menus.HintWindow()->isVisible());
}

// Moving on stops the pending timer, and a late call must still show nothing. Item 1 then has a
// hint text but ShowHint off, so going back to item 0 and on to item 1 again must leave no timer
// running.
TEST_F(Tips, AHintWhoseItemIsLeftEarlyIsNeverShown) {
    TVmMenus &menus = form.bar->Menus();
    item(0)->SetHint(QStringLiteral("early"));
    item(0)->SetShowHint(true);
    menutest::moveTo(form.bar, at(0));
    menutest::moveTo(form.bar, at(1));
    EXPECT_FALSE(menus.HintShowTimer().isActive());
    menus.HintShowTimerFired(); // even if it fired late
    EXPECT_FALSE(menus.HintWindow()->isVisible());
    // Without ShowHint nothing is pending.
    item(1)->SetHint(QStringLiteral("off"));
    menutest::moveTo(form.bar, at(0));
    menutest::moveTo(form.bar, at(1));
    EXPECT_FALSE(menus.HintShowTimer().isActive());
}

} // namespace
