// Opening a list at a point: where it lands, how long it stays open, what
// a click and a press outside do, and sub-lists opened beside their item.
#include "listmenutest.h"

#include "paramcenter/listmenu/popuploop.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace paramset::listmenu;
using namespace listmenutest;

namespace {

// A 400 x 300 window for lists to open in, with a child widget that counts presses, so a test can
// tell whether a press outside the list still arrived.
struct HostWindow {
    HostWindow() {
        window.setGeometry(100, 100, 400, 300);
        target.setGeometry(10, 10, 50, 50);
        window.show();
    }
    // Popup() takes screen coordinates, while the tests reason in window coordinates, where the
    // bottom edge is y 300.
    QPoint global(int x, int y) const { return window.mapToGlobal(QPoint(x, y)); }
    QWidget window;
    // A child of the window and a member at once: declared second, it is destroyed first and
    // leaves its parent, so the window doesn't delete it a second time.
    PressTarget target{&window};
};

} // namespace

// Popup() is called without whileOpen here. Nothing would close a list that opened, so returning
// at all is part of what is checked.
TEST(ListMenuPopup, AnEmptyListOrOneWithoutAWindowShowsNothingAndReturnsAtOnce) {
    HostWindow host;
    TVelmoraPopupMenu empty(&host.window);
    empty.Popup(host.global(20, 20));
    EXPECT_FALSE(empty.Panel().isVisible());
    EXPECT_FALSE(empty.Menus().Shown());

    TVelmoraPopupMenu orphan; // no owner, and no window is active off screen
    addItems(orphan.Menus(), 2);
    // Without an owner the list may still find a window to belong to. In that case it could open
    // and wait for input that nobody sends, so the check is left out.
    if (orphan.HostWindow() == nullptr) {
        orphan.Popup(50, 50);
        EXPECT_FALSE(orphan.Panel().isVisible());
    }
}

// Three items are 3 * 32 = 96 pixels high. At y 204 the list ends exactly at 300 and stays; at 250
// it would end at 346, so it moves to 300 - 96 - 3 = 201, leaving three pixels below. The same
// formula is used for a list taller than the window and gives -343, with no limit at the top.
TEST(ListMenuPopup, TheListMovesUpOnlyWhenItWouldPassTheWindowsBottom) {
    struct Case {
        int items;
        QPoint at;       // in the window
        QPoint expected; // the panel's top-left, in the window
    } cases[] = {
        {3, QPoint(50, 50), QPoint(50, 50)},   // 96 high: fits
        {3, QPoint(50, 204), QPoint(50, 204)}, // bottom exactly at the window's bottom
        {3, QPoint(50, 250), QPoint(50, 300 - 96 - 3)},
        {20, QPoint(50, 10), QPoint(50, 300 - 640 - 3)}, // taller than the window: top above it
        {3, QPoint(380, 50), QPoint(380, 50)},           // no correction sideways
    };
    for (const Case &c : cases) {
        HostWindow host;
        TVelmoraPopupMenu menu(&host.window);
        addItems(menu.Menus(), c.items);
        QPoint landed;
        const bool closed = whileOpen(menu, host.global(c.at.x(), c.at.y()), [&] {
            // The panel's position is in screen coordinates, so it is converted before comparing.
            // It is read while the list is open and checked after it has closed.
            landed = host.window.mapFromGlobal(menu.Panel().pos());
            menu.ClosePopup();
        });
        SCOPED_TRACE(c.items);
        EXPECT_TRUE(closed);
        EXPECT_EQ(landed, c.expected);
        EXPECT_EQ(menu.Panel().height(), c.items * 32);
    }
}

// The callback never calls ClosePopup(): the press on the target has to end the list by itself, or
// whileOpen returns false after two seconds.
TEST(ListMenuPopup, AMoveOutsideKeepsItOpenAndAPressOutsideClosesItAndLandsThere) {
    HostWindow host;
    TVelmoraPopupMenu menu(&host.window);
    addItems(menu.Menus(), 3);
    bool openAfterMove = false, openInside = false;
    int loopsInside = 0;
    const bool closed = whileOpen(menu, host.global(100, 100), [&] {
        openInside = menu.IsOpen();
        // One open list means one running loop; the depth must be back at 0 once Popup() has
        // returned.
        loopsInside = PopupLoop::depth();
        mouseMove(&host.target, QPoint(5, 5));
        openAfterMove = menu.IsOpen();
        mousePress(&host.target, QPoint(5, 5));
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(openInside);
    EXPECT_EQ(loopsInside, 1);
    EXPECT_TRUE(openAfterMove);
    // The press that closes the list is not swallowed but also reaches the widget under it,
    // exactly once.
    EXPECT_EQ(host.target.presses, 1);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(menu.Panel().isVisible());
    EXPECT_FALSE(menu.Menus().Active());
    EXPECT_EQ(PopupLoop::depth(), 0);
}

// Rows are 32 pixels high, so y 10, 40 and 70 hit items 0, 1 and 2. Selecting an item deselects
// the one before, and none of the clicks closes the list.
TEST(ListMenuPopup, ClickingASelectableItemSelectsItAndLeavesTheListOpen) {
    HostWindow host;
    TVelmoraPopupMenu menu(&host.window);
    addItems(menu.Menus(), 3);
    std::vector<int> selected;
    for (int i = 0; i < 3; ++i)
        menu.Menus().Items(i)->OnSelected = [&](TVelmoraMenuItem *sender, bool &) {
            selected.push_back(sender->Index());
        };
    // Replaces the recording handler that the loop gave item 2. Setting the flag to false refuses
    // the selection, so item 1 stays selected and no 2 is recorded.
    menu.Menus().Items(2)->OnSelected = [&](TVelmoraMenuItem *, bool &can) { can = false; };
    int clicks = 0;
    menu.Menus().Items(1)->OnClick = [&](TVelmoraMenuItem *) { ++clicks; };
    bool openAfterClicks = false;
    const bool closed = whileOpen(menu, host.global(100, 50), [&] {
        TVelmoraMenuPanel &panel = menu.Panel();
        click(&panel, QPoint(10, 10)); // item 0
        click(&panel, QPoint(10, 40)); // item 1: item 0 is deselected
        click(&panel, QPoint(10, 40)); // already selected: only OnClick
        click(&panel, QPoint(10, 70)); // item 2 refuses
        openAfterClicks = menu.IsOpen();
        menu.ClosePopup();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(openAfterClicks);
    // The second click on item 1 changes no selection, so OnSelected is not called again, while
    // OnClick runs for both clicks.
    EXPECT_EQ(selected, std::vector<int>({0, 1}));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(menu.Menus().Items(0)->Selected());
    EXPECT_EQ(menu.Menus().Items(0)->State(), isNormal);
    EXPECT_TRUE(menu.Menus().Items(1)->Selected());
    // Read after the list has closed: the selection and its state outlast the popup.
    EXPECT_EQ(menu.Menus().Items(1)->State(), isSelected);
    EXPECT_FALSE(menu.Menus().Items(2)->Selected());
}

TEST(ListMenuPopup, HoverFocusesAnEnabledItemAndLeavingThePanelReturnsIt) {
    HostWindow host;
    TVelmoraPopupMenu menu(&host.window);
    addItems(menu.Menus(), 3);
    // A disabled item keeps its disabled state under the pointer instead of becoming focused.
    menu.Menus().Items(1)->SetEnabled(false);
    int hovered0 = -1, hovered1 = -1, after = -1;
    whileOpen(menu, host.global(100, 50), [&] {
        TVelmoraMenuPanel &panel = menu.Panel();
        mouseMove(&panel, QPoint(10, 10));
        hovered0 = menu.Menus().Items(0)->State();
        mouseMove(&panel, QPoint(10, 40));
        hovered1 = menu.Menus().Items(1)->State();
        // The pointer is simulated, so the event for leaving the panel is sent by hand.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&panel, &leave);
        after = menu.Menus().Items(0)->State();
        menu.ClosePopup();
    });
    EXPECT_EQ(hovered0, isFocused);
    EXPECT_EQ(hovered1, isDisabled);
    EXPECT_EQ(after, isNormal);
    EXPECT_EQ(menu.Panel().HotItem(), nullptr);
}

// Opening the sub-list starts a second loop inside the mouse move that triggers it. That call
// returns after the sub-list has closed, so whatever has to happen in the sub-list is queued
// beforehand.
TEST(ListMenuPopup, ASubListOpensBesideItsItemAndASelectionInItClosesOnlyTheSubList) {
    HostWindow host;
    TVelmoraPopupMenu menu(&host.window);
    addItems(menu.Menus(), 3);
    TVelmoraMenuItem *parent = menu.Menus().Items(1);
    TMenuOptions &sub = parent->SubMenuOptions();
    sub.SetShowStyle(ssPopup);
    // The sub-list opens when its item is hovered, without a click.
    sub.SetPopupWay(pwFocus);
    sub.Margins().SetTop(2);
    sub.ContainerOptions().Padding().SetTop(3);
    sub.ContainerOptions().BorderOptions().SetWidth(1);
    addItems(parent->SubMenus(), 2);

    QPoint subAt;
    int depthInSub = 0, parentStateInSub = -1;
    bool subOpen = false, rootOpenAfter = false, subOpenAfter = true;
    TVelmoraMenuItem *chosen = parent->SubMenus().Items(1);
    whileOpen(menu, host.global(100, 50), [&] {
        TVelmoraMenuPanel &panel = menu.Panel();
        // Queued before the mouse move and run by the sub-list's own loop. Placed after the move,
        // this code would run too late, with the sub-list already gone.
        QTimer::singleShot(0, &menu, [&] {
            TVelmoraMenuPanel *subPanel = parent->SubMenus().Panel();
            subOpen = subPanel && subPanel->isVisible();
            // If the panel isn't there, hiding the sub-list and leaving keeps the test from
            // clicking on a null panel.
            if (!subOpen)
                return parent->SubMenus().Hide();
            subAt = subPanel->pos();
            depthInSub = PopupLoop::depth();
            parentStateInSub = parent->State();
            click(subPanel, chosen->ItemRect().center());
        });
        mouseMove(&panel, QPoint(10, 40)); // opens the sub-list and waits in it
        rootOpenAfter = menu.IsOpen();
        subOpenAfter = parent->SubMenus().Shown();
        menu.ClosePopup();
    });
    EXPECT_TRUE(subOpen);
    // Beside the root panel, moved up so that the first sub-item lines up
    // with its parent: margin 2 + padding 3 + border 1.
    EXPECT_EQ(subAt, menu.Panel().mapToGlobal(QPoint(menu.Panel().width(), 32 - 6)));
    EXPECT_EQ(depthInSub, 2);
    // The parent item keeps its focused look while its sub-list is open and returns to normal
    // after it closes.
    EXPECT_EQ(parentStateInSub, isFocused);
    EXPECT_TRUE(chosen->Selected());
    EXPECT_FALSE(subOpenAfter);
    EXPECT_TRUE(rootOpenAfter);
    EXPECT_EQ(parent->State(), isNormal);
}

// The press falls outside the sub-list but inside the root list, so it ends the inner loop and
// leaves the outer one running.
TEST(ListMenuPopup, APressOnTheParentListClosesTheSubListButNotTheParent) {
    HostWindow host;
    TVelmoraPopupMenu menu(&host.window);
    addItems(menu.Menus(), 3);
    TVelmoraMenuItem *parent = menu.Menus().Items(0);
    parent->SubMenuOptions().SetShowStyle(ssPopup); // opens on click
    addItems(parent->SubMenus(), 2);
    bool subOpen = false, rootOpen = false;
    whileOpen(menu, host.global(100, 50), [&] {
        TVelmoraMenuPanel &panel = menu.Panel();
        QTimer::singleShot(0, &menu, [&] {
            subOpen = parent->SubMenus().Shown();
            mousePress(&panel, QPoint(10, 70)); // on item 2 of the root list
        });
        // Blocks until the press queued above closes the sub-list; the next line therefore sees
        // the root list after that press.
        click(&panel, QPoint(10, 10));
        rootOpen = menu.IsOpen();
        menu.ClosePopup();
    });
    EXPECT_TRUE(subOpen);
    EXPECT_TRUE(rootOpen);
    EXPECT_FALSE(parent->SubMenus().Shown());
    EXPECT_FALSE(parent->SubMenus().Panel()->isVisible());
}

TEST(ListMenuPopup, RoundedContainerCornersShapeThePopupWindow) {
    HostWindow host;
    TVelmoraPopupMenu menu(&host.window);
    menu.MenuOptions().ContainerOptions().RoundOptions().SetWidth(20);
    menu.MenuOptions().ContainerOptions().RoundOptions().SetHeight(20);
    addItems(menu.Menus(), 3);
    QRegion shape;
    whileOpen(menu, host.global(20, 20), [&] {
        // Copied while the list is open and examined after it has closed.
        shape = menu.Panel().mask();
        menu.ClosePopup();
    });
    // An empty mask means that the window has no shape at all, which would make the checks on
    // single points meaningless.
    ASSERT_FALSE(shape.isEmpty());
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    // Shows that the 20 is the full width of the corner's ellipse and not its radius. With a
    // radius of 10 the curve has reached the top edge at x 10, so this point is inside; with a
    // radius of 20 it would still be cut off.
    EXPECT_TRUE(shape.contains(QPoint(10, 1)));
    EXPECT_TRUE(shape.contains(QPoint(menu.Panel().width() / 2, menu.Panel().height() / 2)));
    EXPECT_FALSE(shape.contains(QPoint(menu.Panel().width() - 1, menu.Panel().height() - 1)));
}

// Two loops are running when the list is deleted, the root's and the sub-list's. Both have to end,
// and their calls have to return without using the deleted list.
TEST(ListMenuPopup, DestroyingTheListWhileItIsOpenEndsItsLoop) {
    HostWindow host;
    // Allocated with new because it is deleted in the middle of its own Popup() call.
    auto *menu = new TVelmoraPopupMenu(&host.window);
    addItems(menu->Menus(), 3);
    TVelmoraMenuItem *parent = menu->Menus().Items(0);
    parent->SubMenuOptions().SetShowStyle(ssPopup);
    addItems(parent->SubMenus(), 2);
    // The first timer fires in the root list's loop. It queues the deletion and then clicks item
    // 0, which opens the sub-list and waits there; the deletion therefore runs in the inner loop.
    // Both timers belong to the window, which outlives the list.
    QTimer::singleShot(0, &host.window, [&] {
        QTimer::singleShot(0, &host.window, [&] { delete menu; }); // from inside the sub-list
        click(&menu->Panel(), QPoint(10, 10));
    });
    // Notes whether two seconds passed while Popup() was still waiting. It doesn't close anything
    // itself.
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&] { timedOut = true; });
    guard.start(2000);
    // Called directly, since the list no longer exists when this returns; the checks below look at
    // local values and the loop count and not at the menu.
    menu->Popup(host.global(20, 20));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(PopupLoop::depth(), 0);
}

// The fixed 120 x 100 size gives columns 0..2, 3..5, 6..8 and a last one holding item 9. Left and
// Right move by a column, three items, and a disabled item is passed over in the direction of
// movement.
TEST(ListMenuPopup, TheKeyboardMovesOverTheOpenListAColumnAtATimeAcrossAndEscapeClosesIt) {
    HostWindow host;
    TVelmoraPopupMenu menu(&host.window);
    menu.SetAutoWidth(false);
    menu.SetAutoHeight(false);
    menu.SetWidth(120);
    menu.SetHeight(100);
    menu.MenuOptions().SetWrapable(true);
    addItems(menu.Menus(), 10); // three a column, four columns
    menu.Menus().Items(4)->SetEnabled(false);
    int clicked = -1;
    for (int i = 0; i < 10; ++i)
        menu.Menus().Items(i)->OnClick = [&clicked, i](TVelmoraMenuItem *) { clicked = i; };
    std::vector<int> hot;
    // The item the keyboard is on is the panel's hot item, the same one that hovering sets; -1
    // stands for none.
    auto hotIndex = [&] {
        TVelmoraMenuItem *item = menu.Panel().HotItem();
        return item ? item->Index() : -1;
    };
    // The keys go to the window under the list, as the keyboard's do.
    const bool closed = whileOpen(menu, host.global(20, 20), [&] {
        // The first Down starts from no item and lands on 0. Right from 1 would reach 4, which is
        // disabled, so it goes on to 5; Up from 5 skips 4 again and reaches 3. Left from 9 goes to
        // 6.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_End,
                            Qt::Key_Left, Qt::Key_Home}) {
            qtsupport::pressKey(&host.target, key);
            hot.push_back(hotIndex());
        }
        // Sent before Escape, while Home has left the keyboard on item 0. The click keeps the list
        // open, so closing it is left to Escape.
        qtsupport::pressKey(&host.target, Qt::Key_Return);
        qtsupport::pressKey(&host.target, Qt::Key_Escape);
    });
    EXPECT_TRUE(closed) << "Escape closes the list";
    EXPECT_FALSE(menu.IsOpen());
    // Down 0, Down 1, Right a column on (item 4 is disabled and skipped, so 5),
    // Up 3, End 9, Left a column back 6, Home 0.
    EXPECT_EQ(hot, (std::vector<int>{0, 1, 5, 3, 9, 6, 0}));
    EXPECT_EQ(clicked, 0) << "Enter clicks the item the keyboard is on";
}
