// The bar as a screen reader finds it: a row of page tabs or a column of
// list items, each named by its title, placed where it is drawn, pressable,
// and the selection and focus told as they move.
#include "menutest.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

using namespace paramset::menubar;
using menutest::Form;

namespace {

// One direction of the bar with the roles a reader should be given for it; the tests below run
// once for each such set.
struct Layout {
    TMenuItemAlign align;
    QAccessible::Role bar, item;
};

class BarAccessibility : public ::testing::TestWithParam<Layout> {
protected:
    // alNone lets the bounds set here stand. Item 2 is hidden and item 3 has blanks around its
    // title, so the tests can check that a hidden item stays a child and that a name is trimmed.
    // The events are processed before a test reads any place.
    void SetUp() override {
        form.bar->SetAlign(alNone);
        form.bar->Menus().MenuContainer().SetItemAlign(GetParam().align);
        form.bar->SetBounds(0, 0, 300, 300);
        menutest::fill(menus(), 4, 40);
        menus().Items(2)->SetVisible(false);
        menus().Items(3)->SetTitle(QStringLiteral("  纳税申报 "));
        QApplication::processEvents();
    }
    TVmMenus &menus() { return form.bar->Menus(); }
    // Qt keeps one interface per object and owns it, so repeated calls give the same pointer and
    // nothing here deletes it.
    QAccessibleInterface *bar() { return QAccessible::queryAccessibleInterface(form.bar); }
    Form form;
};

TEST_P(BarAccessibility, EachItemIsAChildWithItsRoleTitlePlaceAndState) {
    form.bar->setAccessibleName(QStringLiteral("频道"));
    menus().Items(1)->SetSelected(true);
    QAccessibleInterface *iface = bar();
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), GetParam().bar);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "频道");
    // The hidden item is counted too, which keeps child numbers equal to item numbers.
    ASSERT_EQ(iface->childCount(), 4);
    const char *names[] = {"item 0", "item 1", "item 2", "纳税申报"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface *child = iface->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->role(), GetParam().item);
        EXPECT_EQ(child->text(QAccessible::Name).toStdString(), names[i]);
        EXPECT_EQ(child->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(child), i);
        EXPECT_EQ(child->state().selected, i == 1);
        EXPECT_EQ(child->state().invisible, i == 2);
        // A hidden item is not drawn, so it has no place to compare.
        if (i == 2)
            continue;
        const TRect &b = menus().Items(i)->BoundsRect();
        // Qt's accessible rectangles are in screen coordinates, while the item's bounds are the
        // bar's own.
        const QRect drawn(form.bar->mapToGlobal(QPoint(b.Left, b.Top)),
                          QSize(b.Width(), b.Height()));
        EXPECT_EQ(child->rect(), drawn);
        // Compares pointers: the lookup by point has to return the same object as the lookup by
        // number.
        EXPECT_EQ(iface->childAt(drawn.center().x(), drawn.center().y()), child);
    }
}

// Qt's off-screen platform has no accessibility bridge, so the events a
// reader is sent cannot be caught here; the state they announce can.
TEST_P(BarAccessibility, PressingAnItemOrClickingItSelectsItAsTheReaderSees) {
    menus().Items(0)->SetSelected(true);
    // Child 3 is the third item on view, as item 2 is hidden. The pointer is kept through the
    // test, so the later checks also show that its state is read afresh.
    QAccessibleInterface *third = bar()->child(3);
    ASSERT_NE(third->actionInterface(), nullptr);
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(menus().Items(3)->Selected());
    EXPECT_FALSE(menus().Items(0)->Selected());
    EXPECT_TRUE(third->state().selected);
    EXPECT_FALSE(bar()->child(0)->state().selected);

    const QPoint at = menutest::centre(menus().Items(1)->ContentRect());
    menutest::moveTo(form.bar, at);
    menutest::click(form.bar, at);
    EXPECT_TRUE(bar()->child(1)->state().selected);
    EXPECT_FALSE(third->state().selected);

    // A disabled item does nothing when pressed.
    menus().Items(0)->SetEnabled(false);
    EXPECT_TRUE(bar()->child(0)->state().disabled);
    bar()->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The click above left item 1 selected, so item 0 would become selected here if the press got
    // through.
    EXPECT_FALSE(menus().Items(0)->Selected());
}

TEST_P(BarAccessibility, AFocusedBarHasTheItemItIsOnAsItsFocusedChild) {
    form.bar->setFocusPolicy(Qt::StrongFocus);
    form.bar->clearFocus();
    menus().Items(1)->SetSelected(true);
    QAccessibleInterface *iface = bar();
    // Item 1 is selected already, but a selection alone gives no focused child while the bar lacks
    // the focus.
    EXPECT_EQ(iface->focusChild(), nullptr);
    // A widget has the focus only in the active window, so the window is activated first, and the
    // events are processed to let both changes take effect.
    form.window->activateWindow();
    form.bar->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(iface->focusChild(), iface->child(1));
    EXPECT_TRUE(iface->child(1)->state().focused);
    EXPECT_FALSE(iface->child(0)->state().focused);
    EXPECT_TRUE(iface->child(0)->state().focusable);
    // The arrows' item, not the selection, is the one the reader is on.
    form.bar->SetCurrentIndex(3);
    EXPECT_EQ(iface->focusChild(), iface->child(3));
    EXPECT_TRUE(iface->child(3)->state().focused);
    EXPECT_FALSE(iface->child(1)->state().focused);
    EXPECT_TRUE(iface->child(1)->state().selected);
}

TEST_P(BarAccessibility, ItemsRemovedUnderAReaderLeaveNoInterfaceBehind) {
    // Held across the deletion on purpose, as a reader may do. Afterwards it has to report itself
    // invalid and answer with an empty name instead of reaching for the item that is gone.
    QAccessibleInterface *last = bar()->child(3);
    ASSERT_TRUE(last->isValid());
    menus().Delete(3);
    EXPECT_FALSE(last->isValid());
    EXPECT_EQ(last->text(QAccessible::Name).toStdString(), "");
    EXPECT_EQ(bar()->childCount(), 3);
    // Three children remain, numbered 0 to 2, so number 3 is out of range and gives null.
    EXPECT_EQ(bar()->child(3), nullptr);
}

// miaLeft is the row, told as page tabs, and miaTop the column, told as a list.
INSTANTIATE_TEST_SUITE_P(
    RowAndColumn, BarAccessibility,
    ::testing::Values(Layout{miaLeft, QAccessible::PageTabList, QAccessible::PageTab},
                      Layout{miaTop, QAccessible::List, QAccessible::ListItem}));

} // namespace
