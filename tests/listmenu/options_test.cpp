// The list menu's option classes: defaults, change reports, copying.
#include "paramcenter/listmenu/listoptions.h"

#include <gtest/gtest.h>

using namespace paramset::listmenu;

// No setter is called on either object, so each value comes straight from construction. Items of a
// list without inheritance start from these same defaults.
TEST(ListMenuOptions, DefaultsAreThoseTheStoredStylesAssume) {
    TMenuOptions o;
    EXPECT_EQ(o.ShowStyle(), ssPanel);
    EXPECT_EQ(o.PopupWay(), pwClick);
    EXPECT_EQ(o.Align(), miaTop);
    EXPECT_EQ(o.Size(), 32);
    EXPECT_TRUE(o.Hereditary());
    EXPECT_FALSE(o.Wrapable());
    EXPECT_TRUE(o.ContainerOptions().AutoWidth());
    EXPECT_EQ(o.ContainerOptions().Color(), clWindow);
    EXPECT_EQ(o.ContainerOptions().BorderOptions().Color(), clInactiveBorder);
    EXPECT_EQ(o.ContainerOptions().BorderOptions().BorderSides(), allSides);
    EXPECT_EQ(o.ContainerOptions().GradientColorStart(), 0xFFFFFFu);
    EXPECT_EQ(o.ContainerOptions().GradientColorStop(), clBtnFace);
    EXPECT_EQ(o.ContainerOptions().RoundOptions().Rounds(), allRounds);
    EXPECT_EQ(o.Styles().NormalStyle().IconOptions().ImageIndex(), -1);
    EXPECT_TRUE(o.Styles().NormalStyle().IconOptions().Transparent());
    EXPECT_EQ(o.Styles().NormalStyle().CaptionOptions().Layout(), tlCenter);
    EXPECT_TRUE(o.Styles().NormalStyle().CaptionOptions().ShowAccelChar());
    TScrollBarOptions sb;
    EXPECT_EQ(sb.ScrollBarType(), stSpinButton);
    EXPECT_EQ(sb.SliderPosition(), spRight);
    EXPECT_EQ(sb.SpinButtonPosition(), spLast);
    EXPECT_EQ(sb.Increment(), 8);
    EXPECT_EQ(sb.Size(), 20);
    EXPECT_EQ(sb.SliderMinSize(), 20);
    EXPECT_EQ(sb.ArrowSize(), 20);
    EXPECT_FALSE(sb.Visible());
    EXPECT_FALSE(sb.AutoShow());
}

TEST(ListMenuOptions, AChangeDeepInTheTreeReachesTheTopOnceAndOnlyWhenTheValueChanges) {
    TMenuOptions o;
    int reports = 0;
    o.SetOnChange([&] { ++reports; });
    // The margin lies several objects below the top, and the change must pass through all of them
    // as one report, not one for each level.
    o.Styles().FocusedStyle().IconOptions().Margins().SetLeft(4);
    EXPECT_EQ(reports, 1);
    // Setting the value it already has must stay silent, so the count remains 1.
    o.Styles().FocusedStyle().IconOptions().Margins().SetLeft(4);
    EXPECT_EQ(reports, 1);
    o.ContainerOptions().Padding().SetTop(2);
    o.ContainerOptions().BorderOptions().SetWidth(1);
    // Two changes in separate branches, outside any update, report once each: 1 + 2 = 3.
    EXPECT_EQ(reports, 3);
    // Reports are held back until EndUpdate(), also those from nested objects such as the divider
    // options. The two changes then arrive as a single report, the fourth.
    o.BeginUpdate();
    o.SetSize(40);
    o.DividerOptions().SetColor(clBlack);
    EXPECT_EQ(reports, 3);
    o.EndUpdate();
    EXPECT_EQ(reports, 4);
    // A negative value is stored as 0 and not refused.
    o.Margins().SetTop(-5); // sizes are never negative
    EXPECT_EQ(o.Margins().Top(), 0);
}

TEST(ListMenuOptions, AssignCopiesTheWholeTreeWithOneReport) {
    // Each of the four changes sits in a different place of the tree, so a part that Assign()
    // forgets shows up in one of the checks below.
    TStyles source;
    source.SelectedStyle().SetColor(RGB(1, 2, 3));
    source.SelectedStyle().CaptionOptions().SetAlignment(taCenter);
    source.NormalStyle().IconOptions().SetPicture(QImage(4, 4, QImage::Format_ARGB32));
    source.DisableStyle().RoundOptions().SetWidth(6);
    TStyles target;
    int reports = 0;
    target.SetOnChange([&] { ++reports; });
    target.Assign(source);
    // Several nested values change, so Assign() has to bundle their reports into one.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(target.SelectedStyle().Color(), RGB(1, 2, 3));
    EXPECT_EQ(target.SelectedStyle().CaptionOptions().Alignment(), taCenter);
    EXPECT_EQ(target.NormalStyle().IconOptions().Picture().size(), QSize(4, 4));
    EXPECT_EQ(target.DisableStyle().RoundOptions().Width(), 6);
}

TEST(ListMenuOptions, AssignBetweenRelatedClassesCopiesOnlyTheSharedPart) {
    TMenuStyle style;
    style.SetColor(RGB(9, 9, 9));
    style.SetSize(50);
    style.CaptionOptions().SetWordWrap(true);
    TDividerOptions divider;
    // A divider has no caption, so word wrap has nowhere to go and only the container values,
    // colour and size, are taken over.
    divider.Assign(style); // both are graphic containers
    EXPECT_EQ(divider.Color(), RGB(9, 9, 9));
    EXPECT_EQ(divider.Size(), 50);
    TPadding padding;
    TMargins margins;
    margins.SetAll(1, 2, 3, 4);
    padding.Assign(margins);
    // SetAll takes left, top, right and bottom in this order, so the 4 arrives at the bottom.
    EXPECT_EQ(padding.Bottom(), 4);
    TMenuStyle back;
    back.Assign(divider); // a style copies the divider's container part
    EXPECT_EQ(back.Color(), RGB(9, 9, 9));
    // Word wrap was on in `style`, but the copy came by way of the divider, which could not carry
    // it, so `back` keeps its default.
    EXPECT_FALSE(back.CaptionOptions().WordWrap());
}
