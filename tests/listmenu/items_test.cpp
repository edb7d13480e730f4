// Items and their collections: inherited styles and options, radio groups
// and the group index check, enabling, selection, sub-lists in a panel.
#include "listmenutest.h"

#include <gtest/gtest.h>

using namespace paramset::listmenu;
using namespace listmenutest;

namespace {

// Reads the whole list in order, so one comparison shows both the item that was set and what
// happened to its neighbours.
std::vector<int> groupIndexes(const TVelmoraMenus &menus) {
    std::vector<int> result;
    for (int i = 0; i < menus.Count(); ++i)
        result.push_back(menus.Items(i)->GroupIndex());
    return result;
}

} // namespace

TEST(ListMenuItems, NewItemsCopyTheListsStylesAndTheirSubListsTheListsOptions) {
    TVelmoraMenus menus;
    menus.MenuOptions().Styles().FocusedStyle().SetColor(RGB(1, 2, 3));
    menus.MenuOptions().SetShowStyle(ssPopup);
    TVelmoraMenuItem *inherits = menus.Add();
    // The colour arrives in two places: the item's own styles, and the styles in the options kept
    // for its sub-list.
    EXPECT_EQ(inherits->Styles().FocusedStyle().Color(), RGB(1, 2, 3));
    EXPECT_EQ(inherits->SubMenuOptions().ShowStyle(), ssPopup);
    EXPECT_EQ(inherits->SubMenuOptions().Styles().FocusedStyle().Color(), RGB(1, 2, 3));
    // Later changes of the list do not reach an existing item's own copy.
    menus.MenuOptions().Styles().FocusedStyle().SetColor(RGB(4, 5, 6));
    EXPECT_EQ(inherits->Styles().FocusedStyle().Color(), RGB(1, 2, 3));

    // With inheritance off, a new item starts from the defaults, although the list itself still
    // holds RGB(4, 5, 6) and ssPopup.
    menus.MenuOptions().SetHereditary(false);
    TVelmoraMenuItem *own = menus.Add();
    EXPECT_EQ(own->Styles().FocusedStyle().Color(), clWindow);
    EXPECT_EQ(own->SubMenuOptions().ShowStyle(), ssPanel);
}

// A sub-list is made only when first asked for, yet it starts from the
// list's options as they were when its item was added, also when they
// changed inside an update that has not reported yet.
TEST(ListMenuItems, ASubListMadeLateStartsFromTheOptionsItsItemWasAddedWith) {
    TVelmoraMenus menus;
    menus.MenuOptions().SetShowStyle(ssPopup);
    TVelmoraMenuItem *first = menus.Add();
    TVelmoraMenuItem *second = menus.Add();
    // The third item is added while the update is open. It must get the list's current values, not
    // those last reported.
    menus.MenuOptions().BeginUpdate();
    menus.MenuOptions().ContainerOptions().BorderOptions().SetWidth(3);
    menus.MenuOptions().Styles().FocusedStyle().SetColor(RGB(7, 8, 9));
    TVelmoraMenuItem *third = menus.Add();
    menus.MenuOptions().EndUpdate();
    // Changed after the third item was added, so of the four items the fourth alone has pwFocus.
    menus.MenuOptions().SetPopupWay(pwFocus);
    TVelmoraMenuItem *fourth = menus.Add();

    struct Case {
        TVelmoraMenuItem *item;
        int border;
        TColor focused;
        TPopupWay way;
    } cases[] = {{first, 0, clWindow, pwClick},
                 {second, 0, clWindow, pwClick},
                 {third, 3, RGB(7, 8, 9), pwClick},
                 {fourth, 3, RGB(7, 8, 9), pwFocus}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item->Index());
        // The sub-list options are first asked for here, after all the changes. The first item
        // must still give border 0, although the list now has 3.
        TMenuOptions &sub = c.item->SubMenuOptions();
        EXPECT_EQ(sub.ShowStyle(), ssPopup);
        EXPECT_EQ(sub.ContainerOptions().BorderOptions().Width(), c.border);
        EXPECT_EQ(sub.Styles().FocusedStyle().Color(), c.focused);
        EXPECT_EQ(sub.PopupWay(), c.way);
    }
}

TEST(ListMenuItems, AGroupIndexBelowAnEarlierItemsIsRefusedAndLaterItemsAreRaised) {
    TVelmoraMenus root;
    // The check works in sub-lists, so the list under test hangs below a root item.
    TVelmoraMenus &sub = root.Add()->SubMenus();
    addItems(sub, 4);
    // The steps build on each other. From 0, 0, 0, 0, setting item 1 to 2 lifts items 2 and 3 to
    // 2. Later, setting item 0 to 3 lifts the two 2s to 3 but leaves the 5. Lowering item 0 back
    // to 0 pulls no later item down.
    struct Step {
        int item, index;
        bool refused;
        std::vector<int> after;
    } steps[] = {
        {1, 2, false, {0, 2, 2, 2}}, {3, 5, false, {0, 2, 2, 5}},
        {2, 1, true, {0, 2, 2, 5}},                               // item 1 has 2
        {0, 3, false, {3, 3, 3, 5}}, {3, 3, false, {3, 3, 3, 3}}, // lowering the last is allowed
        {0, 0, false, {0, 3, 3, 3}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "item " << s.item << " to " << s.index);
        if (s.refused)
            EXPECT_THROW(sub.Items(s.item)->SetGroupIndex(static_cast<uint8_t>(s.index)),
                         EVelmoraMenuError);
        else
            EXPECT_NO_THROW(sub.Items(s.item)->SetGroupIndex(static_cast<uint8_t>(s.index)));
        // Compared after a refusal too: the throw must leave all the indexes as they were.
        EXPECT_EQ(groupIndexes(sub), s.after);
    }
    // The top-level list does not check.
    addItems(root, 2);
    // Item 2 is not raised to 5 here, and its later 1 is accepted although item 1 has 5.
    root.Items(1)->SetGroupIndex(5);
    EXPECT_NO_THROW(root.Items(2)->SetGroupIndex(1));
    EXPECT_EQ(groupIndexes(root), std::vector<int>({0, 5, 1}));
}

TEST(ListMenuItems, CheckingARadioItemUnchecksTheOthersOfItsGroupInASubList) {
    TVelmoraMenus root;
    TVelmoraMenus &sub = root.Add()->SubMenus();
    addItems(sub, 4);
    for (int i = 0; i < 4; ++i)
        sub.Items(i)->SetRadioItem(true);
    // One call makes both groups, since raising item 2 to 1 lifts item 3 with it.
    sub.Items(2)->SetGroupIndex(1); // groups: 0, 0, 1, 1
    sub.Items(0)->SetChecked(true);
    sub.Items(2)->SetChecked(true);
    // Item 0 shares group 0 and loses its check. Item 2 is in group 1 and keeps its own.
    sub.Items(1)->SetChecked(true);
    EXPECT_FALSE(sub.Items(0)->Checked());
    EXPECT_TRUE(sub.Items(1)->Checked());
    EXPECT_TRUE(sub.Items(2)->Checked());
    // Moving a checked radio item into a group unchecks that group's others.
    sub.Items(3)->SetRadioItem(false);
    // As a plain item, 3 can be checked beside item 2 of the same group. The conflict arises when
    // it becomes a radio item again while checked.
    sub.Items(3)->SetChecked(true);
    EXPECT_TRUE(sub.Items(2)->Checked());
    sub.Items(3)->SetRadioItem(true);
    EXPECT_FALSE(sub.Items(2)->Checked());

    // Both root items have group index 0, which in a sub-list would make them exclude each other.
    addItems(root, 1); // top level: no radio groups
    root.Items(0)->SetRadioItem(true);
    root.Items(1)->SetRadioItem(true);
    root.Items(0)->SetChecked(true);
    root.Items(1)->SetChecked(true);
    EXPECT_TRUE(root.Items(0)->Checked());
}

TEST(ListMenuItems, ADisabledItemIgnoresClicksAndEnablingRestoresItsState) {
    TVelmoraMenus menus;
    addItems(menus, 2);
    TVelmoraMenuItem *item = menus.Items(0);
    int clicks = 0;
    item->OnClick = [&](TVelmoraMenuItem *) { ++clicks; };
    item->SetEnabled(false);
    EXPECT_EQ(item->State(), isDisabled);
    item->Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(item->Selected());
    item->SetEnabled(true);
    EXPECT_EQ(item->State(), isNormal);
    item->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(item->State(), isSelected);
    // Selection outlasts being disabled: the item comes back as isSelected, where the unselected
    // item above came back as isNormal.
    item->SetEnabled(false);
    item->SetEnabled(true);
    EXPECT_EQ(item->State(), isSelected);

    TVelmoraMenuItem *divider = menus.Items(1);
    // The divider is enabled, so here it is the menu type that makes the click select nothing.
    divider->SetMenuType(mtDivider);
    divider->Click();
    EXPECT_FALSE(divider->Selected());
}

TEST(ListMenuItems, SelectingFromCodeRunsTheSameStepsAsAClick) {
    TVelmoraMenus menus;
    addItems(menus, 3);
    bool allow = true;
    // The handler reads allow at each call, so the same item can first refuse and later accept.
    menus.Items(2)->OnSelected = [&](TVelmoraMenuItem *, bool &can) { can = allow; };
    menus.Items(0)->SetSelected(true);
    allow = false;
    menus.Items(2)->SetSelected(true);
    // The refusal has to be known before the old selection is dropped, or item 0 would be lost
    // with nothing selected in its place.
    EXPECT_TRUE(menus.Items(0)->Selected()); // a refusal leaves everything as it was
    EXPECT_FALSE(menus.Items(2)->Selected());
    allow = true;
    menus.Items(2)->SetSelected(true);
    EXPECT_FALSE(menus.Items(0)->Selected());
    EXPECT_TRUE(menus.Items(2)->Selected());
    // An item that cannot be selected also leaves the present selection alone when clicked.
    menus.Items(1)->SetCanSelected(false);
    menus.Items(1)->Click();
    EXPECT_FALSE(menus.Items(1)->Selected());
    EXPECT_TRUE(menus.Items(2)->Selected());
    menus.Items(2)->SetSelected(false);
    EXPECT_EQ(menus.Items(2)->State(), isNormal);
}

TEST(ListMenuItems, AClickTogglesASubListShownInAPanelOfItsOwn) {
    TVelmoraMenus menus;
    // Set before any item is added, because styles are copied on adding: from this list into the
    // parent's sub-list options, and from there into the sub-items.
    menus.MenuOptions().Styles().NormalStyle().SetColor(RGB(255, 0, 0)); // reaches the sub-items
    addItems(menus, 1);
    TVelmoraMenuItem *parent = menus.Items(0);
    addItems(parent->SubMenus(), 2);
    TVelmoraMenuPanel panel;
    panel.resize(100, 100);
    panel.show();
    // Gives the sub-list its panel before the first click, which then shows the items there.
    parent->SubMenus().SetPanel(&panel);
    parent->Click();
    EXPECT_TRUE(parent->SubMenus().Shown());
    EXPECT_EQ(parent->State(), isFocused);
    EXPECT_FALSE(parent->Selected()); // an item with sub-items is not selected
    // With rows 32 high, the second covers y 32 to 63, so the point (50, 40) lies in it and takes
    // its red. After the second click the same point must show the panel's base colour.
    EXPECT_EQ(panel.Image().pixelColor(50, 40), QColor(Qt::red));
    EXPECT_EQ(parent->SubMenus().Items(1)->ItemRect(), QRect(0, 32, 100, 32));
    parent->Click();
    EXPECT_FALSE(parent->SubMenus().Shown());
    EXPECT_EQ(panel.Image().pixelColor(50, 40), panel.palette().color(QPalette::Base));
    EXPECT_EQ(parent->State(), isNormal);
}

TEST(ListMenuItems, ClearingAnOpenListForgetsItsItems) {
    QWidget window;
    window.setGeometry(50, 50, 300, 300);
    window.show();
    TVelmoraPopupMenu menu(&window);
    addItems(menu.Menus(), 3);
    whileOpen(menu, window.mapToGlobal(QPoint(10, 10)), [&] {
        // A y of 40 falls in the second row, given the height of 32 seen above, so Items(1)
        // becomes hot.
        mouseMove(&menu.Panel(), QPoint(10, 40));
        EXPECT_EQ(menu.Panel().HotItem(), menu.Menus().Items(1));
        menu.Menus().Clear();
        // Checked right after Clear, with no mouse move between: a hot item kept here would point
        // to an item no longer in the list.
        EXPECT_EQ(menu.Panel().HotItem(), nullptr);
        // The panel stays open across the clearing, and the refilled list must follow the mouse
        // again.
        addItems(menu.Menus(), 1);
        mouseMove(&menu.Panel(), QPoint(10, 10));
        EXPECT_EQ(menu.Panel().HotItem(), menu.Menus().Items(0));
        menu.ClosePopup();
    });
    EXPECT_FALSE(menu.IsOpen());
}
