// What the mouse and the owner do to items: hover, click, selection with its
// veto and the climb, expansion, the state table, badges, and the presses that
// never reach the bar's parent.
#include "menutest.h"

#include <QMouseEvent>
#include <QPainter>

#include <vector>

using namespace paramset::menubar;
using menutest::Form;

namespace {

// Four items of 20 pixels fill rows 0 to 79 of a bar 300 high. The empty part below them lets a
// test move the pointer off every item without leaving the bar.
class Behaviour : public ::testing::Test {
protected:
    void SetUp() override {
        // Alignment and automatic height are switched off before the bounds are set, so that the
        // 120 x 300 stays as given.
        form.bar->SetAlign(alNone);
        form.bar->Menus().MenuContainer().SetAutoHeight(false);
        form.bar->SetBounds(0, 0, 120, 300);
        menutest::fill(menus(), 4, 20);
    }
    TVmMenus &menus() { return form.bar->Menus(); }
    TVmMenuItem *item(int i) { return menus().Items(i); }
    // Worked out at each call from the current content rectangle, because expanding an item moves
    // the ones below it.
    QPoint at(int i) { return menutest::centre(item(i)->ContentRect()); }
    Form form;
};

TEST_F(Behaviour, AClickSelectsOnlyTheClickedItem) {
    menutest::moveTo(form.bar, at(1));
    EXPECT_EQ(item(1)->State(), msFocused);
    menutest::click(form.bar, at(1));
    EXPECT_TRUE(item(1)->Selected());
    EXPECT_EQ(item(1)->State(), msSelected);
    menutest::moveTo(form.bar, at(2));
    EXPECT_EQ(item(1)->State(), msSelected); // hovering elsewhere keeps the selection
    menutest::click(form.bar, at(2));
    EXPECT_FALSE(item(1)->Selected());
    EXPECT_EQ(item(1)->State(), msNormal);
    EXPECT_TRUE(item(2)->Selected());
}

TEST_F(Behaviour, AVetoLeavesEverySelectionAndStateAsItWas) {
    item(0)->SetSelected(true);
    int asked = 0;
    item(2)->OnSelected = [&](TVmMenuItem *, bool &can) {
        ++asked;
        can = false;
    };
    // Asks once from code, and the click below asks a second time; both go through the same
    // handler, hence the count of 2.
    item(2)->SetSelected(true);
    menutest::moveTo(form.bar, at(2));
    menutest::click(form.bar, at(2));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(item(0)->Selected());
    EXPECT_EQ(item(0)->State(), msSelected);
    EXPECT_FALSE(item(2)->Selected());
    // The refused item is focused only because the pointer is on it; the veto itself changes no
    // state.
    EXPECT_EQ(item(2)->State(), msFocused);
}

TEST_F(Behaviour, SettingSelectedRaisesOnSelectedOnceAndNotWhenCleared) {
    std::vector<int> raised;
    // Each handler takes its own copy of i, since the loop variable is gone when the handler runs.
    for (int i = 0; i < 4; ++i)
        item(i)->OnSelected = [&raised, i](TVmMenuItem *, bool &) { raised.push_back(i); };
    item(1)->SetSelected(true);
    item(1)->SetSelected(true); // already selected
    // Selecting item 3 also deselects item 1, without a call for item 1. Clearing item 3 raises
    // nothing either, so 1 and 3 are all that is recorded.
    item(3)->SetSelected(true);
    item(3)->SetSelected(false);
    EXPECT_EQ(raised, (std::vector<int>{1, 3}));
    EXPECT_FALSE(item(1)->Selected());
    EXPECT_EQ(item(3)->State(), msNormal);
}

TEST_F(Behaviour, AnItemThatCannotBeSelectedOnlyRaisesOnClick) {
    int clicks = 0, selects = 0;
    item(1)->SetCanSelected(false);
    item(1)->OnClick = [&](TVmMenuItem *) { ++clicks; };
    item(1)->OnSelected = [&](TVmMenuItem *, bool &) { ++selects; };
    menutest::moveTo(form.bar, at(1));
    menutest::click(form.bar, at(1));
    // Setting the flag from code is refused just like a click and does not even ask OnSelected.
    item(1)->SetSelected(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selects, 0);
    EXPECT_FALSE(item(1)->Selected());
}

TEST_F(Behaviour, SelectingClimbsToTheFirstMultiSelectLevel) {
    // root > item 0 > sub > sub.0 > child; item 1 and sub.1 are its rivals.
    TVmMenus &sub = item(0)->SubMenus();
    menutest::fill(sub, 2, 20);
    menutest::fill(sub.Items(0)->SubMenus(), 1, 20);
    TVmMenuItem *child = sub.Items(0)->SubMenus().Items(0);
    item(1)->SetSelected(true);
    sub.Items(1)->SetSelected(true);
    EXPECT_FALSE(item(1)->Selected()); // one selection for the whole tree
    // The climb starts at the child's own collection and clears rivals on each level above it, so
    // sub.1 loses its selection although it is not a sibling of the child.
    child->SetSelected(true);
    EXPECT_FALSE(sub.Items(1)->Selected());

    sub.MenuContainer().SetMultiSelect(true);
    // The root is not MultiSelect, so selecting there still clears everything below, including
    // what lies under the MultiSelect level.
    item(1)->SetSelected(true);
    EXPECT_FALSE(child->Selected());
    // MultiSelect on the item's own collection: nothing else is cleared.
    sub.Items(1)->SetSelected(true);
    EXPECT_TRUE(item(1)->Selected());
    // Below it the climb stops at the MultiSelect level, which keeps its own.
    child->SetSelected(true);
    EXPECT_TRUE(sub.Items(1)->Selected());
    EXPECT_TRUE(item(1)->Selected());
}

TEST_F(Behaviour, AClickTogglesAnInlineSubListAndSiblingsCollapse) {
    menutest::fill(item(0)->SubMenus(), 2, 20);
    menutest::fill(item(1)->SubMenus(), 2, 20);
    int asked = 0;
    item(0)->OnExpanded = [&](TVmMenuItem *, bool &) { ++asked; };
    menutest::moveTo(form.bar, at(0));
    menutest::click(form.bar, at(0));
    EXPECT_TRUE(item(0)->Expanded());
    EXPECT_EQ(item(0)->State(), msExpanded);
    EXPECT_EQ(asked, 1);
    // Item 0 ends at 20 and its two inline sub-items take 40 more.
    EXPECT_EQ(item(1)->ContentRect().Top, 60); // below the two sub-items
    // Without MultiExpand, expanding one item collapses its siblings. With it set further down,
    // item 0 opens again and item 1 stays open.
    item(1)->SetExpanded(true);
    EXPECT_FALSE(item(0)->Expanded());
    EXPECT_EQ(item(0)->State(), msNormal);
    menus().MenuContainer().SetMultiExpand(true);
    item(0)->SetExpanded(true);
    EXPECT_TRUE(item(1)->Expanded());
    menus().CollapseAll();
    EXPECT_FALSE(item(0)->Expanded());
    EXPECT_FALSE(item(1)->Expanded());
}

TEST_F(Behaviour, ExpansionCanBeVetoedAndCollapsingClearsWhatTheSubListAsks) {
    TVmMenus &sub = item(0)->SubMenus();
    menutest::fill(sub, 2, 20);
    menutest::fill(sub.Items(0)->SubMenus(), 1, 20);
    item(0)->OnExpanded = [](TVmMenuItem *, bool &can) { can = false; };
    item(0)->SetExpanded(true);
    EXPECT_FALSE(item(0)->Expanded());
    item(0)->OnExpanded = nullptr;
    item(0)->SetExpanded(true);
    sub.Items(1)->SetSelected(true);
    sub.Items(0)->SetExpanded(true);
    // The two settings belong to the sub-list that is being hidden, not to the root: one drops the
    // selection of sub.1, the other collapses sub.0 along with its parent.
    sub.MenuContainer().SetClearSelectionOnHide(true);
    sub.MenuContainer().SetDeepCollapse(true);
    item(0)->SetExpanded(false);
    EXPECT_FALSE(sub.Items(1)->Selected());
    EXPECT_FALSE(sub.Items(0)->Expanded());
    // A disabled item neither expands nor collapses.
    item(0)->SetEnabled(false);
    item(0)->SetExpanded(true);
    EXPECT_FALSE(item(0)->Expanded());
}

TEST_F(Behaviour, TheStateTableKeepsFlagsApartFromStates) {
    item(0)->SetSelected(true);
    item(0)->SetEnabled(false);
    EXPECT_EQ(item(0)->State(), msDisable);
    menutest::moveTo(form.bar, at(0));
    EXPECT_EQ(item(0)->State(), msDisable); // a disabled item ignores the mouse
    item(0)->SetEnabled(true);
    // Enabling gives back the normal state, not the selected one, although the flag is still set.
    // State and flag are kept separately and have to be checked separately.
    EXPECT_EQ(item(0)->State(), msNormal);
    EXPECT_TRUE(item(0)->Selected()); // still flagged
    // The pointer is already over item 0 from the time it was disabled, so it is moved away first
    // to enter the item afresh.
    menutest::moveTo(form.bar, at(1));
    menutest::moveTo(form.bar, at(0));
    EXPECT_EQ(item(0)->State(), msFocused);
    // Below the last item but still inside the bar: the hot item is released without any leave
    // event.
    menutest::moveTo(form.bar, QPoint(60, 250));
    EXPECT_EQ(item(0)->State(), msNormal);
    EXPECT_EQ(menus().HotItem(), nullptr);
}

TEST_F(Behaviour, LeavingTheBarReturnsTheHotItem) {
    menutest::moveTo(form.bar, at(2));
    EXPECT_EQ(menus().HotItem(), item(2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.bar, &leave);
    EXPECT_EQ(menus().HotItem(), nullptr);
    EXPECT_EQ(item(2)->State(), msNormal);
    // Leaving the bar resets this too, not just the hot item.
    EXPECT_FALSE(menus().MouseInside());
}

TEST(Bar, PressesNeverReachItsParentNorItsMouseEvents) {
    // Qt passes a mouse press that a child ignores on to its parent, so this count shows whether
    // the bar kept the press to itself.
    struct Parent : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } parent;
    parent.resize(300, 300);
    // Allocated with new and given a parent, which deletes it when it goes out of scope.
    auto *bar = new TMenuBar(&parent);
    bar->SetBounds(0, 0, 100, 100);
    int raised = 0;
    bar->OnMouseDown = [&](QMouseEvent *) { ++raised; };
    bar->OnMouseMove = [&](QMouseEvent *) { ++raised; };
    bar->OnMouseUp = [&](QMouseEvent *) { ++raised; };
    menutest::fill(bar->Menus(), 2, 20);
    parent.show();
    menutest::settle(&parent);
    menutest::moveTo(bar, QPoint(10, 10));
    menutest::click(bar, QPoint(10, 10));
    // Proves that the click did arrive at the bar; otherwise the two counts of 0 below would mean
    // nothing.
    EXPECT_TRUE(bar->Menus().Items(0)->Selected());
    EXPECT_EQ(parent.presses, 0);
    EXPECT_EQ(raised, 0);
    // A press beside the bar, to show that the parent's counter works.
    menutest::click(&parent, QPoint(200, 200));
    EXPECT_EQ(parent.presses, 1);
}

TEST(Badge, CountsUpTo99AndThen99Plus) {
    const struct {
        int count;
        const char *text;
    } cases[] = {{1, "1"}, {99, "99"}, {100, "99+"}, {5000, "99+"}};
    for (const auto &c : cases)
        EXPECT_EQ(TVmMenuItem::BadgeText(c.count).toStdString(), c.text);
}

TEST(Badge, SitsAtTheTopRightOfTheContentInARedEllipseOrItsPicture) {
    TMenuControl control;
    control.Menus().MenuContainer().SetAutoHeight(false);
    control.SetBounds(0, 0, 100, 100);
    menutest::fill(control.Menus(), 1, 40);
    TVmMenuItem *item = control.Menus().Items(0);
    // Lays the items out; the badge is placed from the item's rectangle.
    control.Repaint();
    EXPECT_TRUE(item->BadgeBox().IsEmpty());
    // A negative count is treated like zero: there is no badge.
    item->SetBadgeCount(-3);
    EXPECT_TRUE(item->BadgeBox().IsEmpty());
    item->SetBadgeCount(7);
    // The sides are left, top, right and bottom: 23 wide and 15 high, with the right edge on that
    // of the 100-pixel item.
    EXPECT_EQ(item->BadgeBox(), (TRect{77, 0, 100, 15}));
    QImage image = menutest::canvas(100, 100);
    {
        QPainter painter(&image);
        control.Menus().PaintItems(painter);
    }
    EXPECT_EQ(image.pixelColor(81, 7).rgb(), QColor(255, 0, 0).rgb()); // inside, above the text
    EXPECT_NE(image.pixelColor(77, 0).rgb(), QColor(255, 0, 0).rgb()); // the corner is outside
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    item->SetBadgePicture(picture);
    // With a picture its size replaces the one used for the ellipse: 30 wide from the right edge
    // gives 100 - 30 = 70, and 20 high. The count of 7 is still set.
    EXPECT_EQ(item->BadgeBox(), (TRect{70, 0, 100, 20}));
}

} // namespace
