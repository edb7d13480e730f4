// Where a list panel puts its items: the four stacking directions with
// margins, padding and borders, wrapping into columns, and the natural and
// automatic sizes of a popup.
#include "listmenutest.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace paramset::listmenu;
using namespace listmenutest;

namespace {

// A 200 x 300 panel, border 1, padding (5, 6, 7, 8), item margins
// (2, 3, 4, 5) and size 30: the item area is x 6..192, y 7..291.
struct Framed {
    // Fixes the size and gives four different values for each of padding and margins, so that a
    // mixed-up side shows in the expected numbers. Tests change options after this and then call
    // LayoutPanel() themselves, because nothing is laid out here.
    Framed() {
        application();
        menu.SetAutoWidth(false);
        menu.SetAutoHeight(false);
        menu.SetWidth(200);
        menu.SetHeight(300);
        TMenuOptions &o = menu.MenuOptions();
        o.SetSize(30);
        // SetAll takes left, top, right, bottom. With a size of 30 a vertical slot is 3 + 30 + 5 =
        // 38 pixels and a horizontal one 2 + 30 + 4 = 36, the two step widths seen in the expected
        // rectangles.
        o.Margins().SetAll(2, 3, 4, 5);
        o.ContainerOptions().BorderOptions().SetWidth(1);
        o.ContainerOptions().Padding().SetAll(5, 6, 7, 8);
        addItems(menu.Menus(), 3);
    }
    QRect rectOf(int i) { return menu.Menus().Items(i)->ItemRect(); }
    TVelmoraPopupMenu menu;
};

} // namespace

// The item area runs x 6..192 and y 7..291. Top-aligned items start at 7 + 3 = 10 and step by 38.
// Bottom-aligned ones end at the far edge but keep their order: 291 - 3 * 38 + 3 = 180 for the
// first, and the last ends at 256 + 30 + 5 = 291. Right alignment does the same sideways: 192 - 3
// * 36 + 2 = 86. Across the stack an item fills the area less its margins: 186 - 2 - 4 = 180 wide,
// or 284 - 3 - 5 = 276 high.
TEST(ListMenuLayout, ItemsStackInEachDirectionInsideBorderPaddingAndMargins) {
    struct Case {
        TMenuItemAlign align;
        QRect first, second, third;
    } cases[] = {
        {miaTop, QRect(8, 10, 180, 30), QRect(8, 48, 180, 30), QRect(8, 86, 180, 30)},
        {miaBottom, QRect(8, 180, 180, 30), QRect(8, 218, 180, 30), QRect(8, 256, 180, 30)},
        {miaLeft, QRect(8, 10, 30, 276), QRect(44, 10, 30, 276), QRect(80, 10, 30, 276)},
        {miaRight, QRect(86, 10, 30, 276), QRect(122, 10, 30, 276), QRect(158, 10, 30, 276)},
    };
    for (const Case &c : cases) {
        // A new panel for each direction, so that no rectangle can be left over from the case
        // before.
        Framed f;
        f.menu.MenuOptions().SetAlign(c.align);
        f.menu.Panel().LayoutPanel();
        SCOPED_TRACE(c.align);
        // Border and padding come off both sides: 200 - 2 - 5 - 7 = 186 wide and 300 - 2 - 6 - 8 =
        // 284 high. The area is the same for every direction.
        EXPECT_EQ(f.menu.Panel().ItemArea(), QRect(6, 7, 186, 284));
        EXPECT_EQ(f.rectOf(0), c.first);
        EXPECT_EQ(f.rectOf(1), c.second);
        EXPECT_EQ(f.rectOf(2), c.third);
        // The extent is the sum of the slots, margins included, along the stacking direction. The
        // comparison relies on miaTop and miaBottom coming before miaLeft and miaRight in the
        // enum; reordering it would pick the wrong slot size.
        EXPECT_EQ(f.menu.Panel().ContentExtent(), 3 * (c.align <= miaBottom ? 38 : 36));
    }
}

// Item 1 is hidden, so item 2 moves up into the second slot at y 48 and the two visible items use
// 2 * 38 = 76 pixels. The divider follows with its own size and margins instead of the items': 1 +
// 6 + 1 = 8 pixels.
TEST(ListMenuLayout, HiddenItemsTakeNoSlotAndDividersTakeTheirOwnSize) {
    Framed f;
    TVelmoraMenus &menus = f.menu.Menus();
    menus.Items(1)->SetVisible(false);
    TVelmoraMenuItem *divider = menus.Add();
    divider->SetMenuType(mtDivider);
    f.menu.MenuOptions().DividerOptions().SetSize(6);
    f.menu.MenuOptions().DividerOptions().Margins().SetAll(0, 1, 0, 1);
    f.menu.Panel().LayoutPanel();
    EXPECT_EQ(f.rectOf(2), QRect(8, 48, 180, 30));
    // Area top 7, two item slots, then the divider's top margin of 1. Its side margins are 0, so
    // it spans the full 186 pixels of the area while items span 180.
    EXPECT_EQ(divider->ItemRect(), QRect(6, 7 + 76 + 1, 186, 6));
    EXPECT_EQ(f.menu.Panel().ContentExtent(), 76 + 8);
    EXPECT_EQ(f.menu.Panel().ItemAt(QPoint(100, 60)), menus.Items(2));
    // Hit testing is wider than QRect::contains: the item covers rows 48..77, and y 78, one past
    // the last row, still finds it.
    EXPECT_EQ(f.menu.Panel().ItemAt(QPoint(8, 78)), menus.Items(2)); // edges count
    // Item 0 ends at y 40 and item 2 starts at 48. The gap is margin, which belongs to no item, so
    // the result is null and not the nearest item.
    EXPECT_EQ(f.menu.Panel().ItemAt(QPoint(100, 44)), nullptr);      // between slots
}

// Items are 32 pixels high here, so a 100-pixel area holds 100 / 32 = 3 whole items a column. Ten
// items need four columns, nine fill three exactly without opening an empty fourth, and three stay
// in one.
TEST(ListMenuLayout, AWrapableListWithoutScrollBarFillsColumns) {
    application();
    struct Case {
        int items;
        bool wrapable, bar;
        int columns;
    } cases[] = {
        {10, true, false, 4},                       // 320 pixels in a 100-pixel area
        {3, true, false, 1},                        // fits
        {9, true, false, 3},                        // exactly three columns
        {10, false, false, 1}, {10, true, true, 1}, // a visible scroll bar scrolls instead
    };
    for (const Case &c : cases) {
        TVelmoraPopupMenu menu;
        menu.SetAutoWidth(false);
        menu.SetAutoHeight(false);
        menu.SetWidth(120);
        menu.SetHeight(100);
        menu.MenuOptions().SetWrapable(c.wrapable);
        menu.ScrollBarOptions().SetVisible(c.bar);
        addItems(menu.Menus(), c.items);
        menu.Panel().LayoutPanel();
        SCOPED_TRACE(c.items);
        EXPECT_EQ(menu.Panel().Columns(), c.columns);
        // The first case also checks positions. The fixed width of 120 is shared out, 120 / 4 = 30
        // pixels a column; items fill a column from the top before the next one starts, so item 9
        // stands alone at x 90, y 0.
        if (c.columns == 4) {
            const int expectedX[] = {0, 0, 0, 30, 30, 30, 60, 60, 60, 90};
            for (int i = 0; i < 10; ++i) {
                EXPECT_EQ(menu.Menus().Items(i)->ItemRect(),
                          QRect(expectedX[i], (i % 3) * 32, 30, 32))
                    << i;
            }
        }
    }
}

// The layout decides which side the icon takes, and the alignment acts across that side:
// glGlyphRight puts it on the right despite haLeft, and glGlyphBottom at the bottom despite vaTop.
// The caption gets what is left. For glGlyphLeft the icon uses 1 + 20 + 1 = 22 pixels, so the
// caption starts at 4 + 22 + 2 = 28 and ends at 196 - 2, which is 166 wide. For glGlyphTop it
// starts at 3 + 18 + 2 = 23 and is 32 high.
TEST(ListMenuLayout, IconAndCaptionShareTheInnerRectangleByGlyphLayout) {
    application();
    struct Case {
        TGlyphLayout layout;
        TVertAlign vert;
        THorzAlign horz;
        QRect icon, caption;
    } cases[] = {
        // inner 4..196 x 3..57 (item 200 x 60, padding 4/3); icon 20 x 16, margins 1
        {glGlyphLeft, vaCenter, haLeft, QRect(5, 22, 20, 16), QRect(28, 5, 166, 50)},
        {glGlyphLeft, vaTop, haLeft, QRect(5, 4, 20, 16), QRect(28, 5, 166, 50)},
        {glGlyphRight, vaBottom, haLeft, QRect(175, 40, 20, 16), QRect(6, 5, 166, 50)},
        {glGlyphTop, vaTop, haCenter, QRect(90, 4, 20, 16), QRect(6, 23, 188, 32)},
        {glGlyphBottom, vaTop, haRight, QRect(175, 40, 20, 16), QRect(6, 5, 188, 32)},
    };
    for (const Case &c : cases) {
        TVelmoraPopupMenu menu;
        menu.SetAutoWidth(false);
        menu.SetAutoHeight(false);
        menu.SetWidth(200);
        menu.SetHeight(100);
        TMenuOptions &o = menu.MenuOptions();
        o.SetSize(60);
        o.SetGlyphLayout(c.layout);
        o.Padding().SetAll(4, 3, 4, 3);
        TIconOptions &icon = o.Styles().NormalStyle().IconOptions();
        icon.SetWidth(20);
        icon.SetHeight(16);
        icon.Margins().SetAll(1, 1, 1, 1);
        // Centred in the 54-pixel inner height, a 16-pixel icon lands at 3 + (54 - 16) / 2 = 22.
        // Centred sideways in 192 pixels, it lands at 4 + (192 - 20) / 2 = 90.
        icon.SetVertAlign(c.vert);
        icon.SetHorzAlign(c.horz);
        o.Styles().NormalStyle().CaptionOptions().Margins().SetAll(2, 2, 2, 2);
        addItems(menu.Menus(), 1);
        menu.Panel().LayoutPanel();
        const TVelmoraMenuItem *item = menu.Menus().Items(0);
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(item->InnerRect(), QRect(4, 3, 192, 54));
        EXPECT_EQ(item->IconRect(), c.icon);
        EXPECT_EQ(item->CaptionRect(), c.caption);
    }
}

// Each side is limited by itself, without keeping proportions: a 50 x 50 icon in an item 100 wide
// and 20 high becomes 50 x 20.
TEST(ListMenuLayout, AnIconNeverOutgrowsTheItemAndAnAutoSizedOneTakesItsPicture) {
    application();
    TVelmoraPopupMenu menu;
    menu.SetAutoWidth(false);
    menu.SetAutoHeight(false);
    menu.SetWidth(100);
    menu.MenuOptions().SetSize(20);
    addItems(menu.Menus(), 2);
    TIconOptions &big = menu.Menus().Items(0)->Styles().NormalStyle().IconOptions();
    big.SetWidth(50);
    big.SetHeight(50);
    TIconOptions &picture = menu.Menus().Items(1)->Styles().NormalStyle().IconOptions();
    // No width or height is set for this icon, so the 12 x 10 result can come from the picture
    // alone.
    picture.SetAutoSize(true);
    picture.SetPicture(QImage(12, 10, QImage::Format_ARGB32));
    menu.Panel().LayoutPanel();
    EXPECT_EQ(menu.Menus().Items(0)->IconRect().size(), QSize(50, 20));
    EXPECT_EQ(menu.Menus().Items(1)->IconRect().size(), QSize(12, 10));
}

// Each automatic dimension is measured from the items, and one that is switched off keeps the set
// 150 or 77. With the container's own auto height off, the height is still measured but leaves out
// the vertical padding: 126 instead of 140.
TEST(ListMenuSizing, APopupTakesTheSizeItsItemsNeed) {
    application();
    struct Case {
        bool autoWidth, autoHeight, containerAutoHeight;
        QSize expected;
    } cases[] = {
        // width: least width 150 + left and right border 2 + padding 5 + 7;
        // height: 3 items of 3 + 30 + 5, a divider 1 + 10 + 1, padding 6 + 8
        {true, true, true, QSize(150 + 4 + 12, 114 + 12 + 14)},
        {true, true, false, QSize(150 + 4 + 12, 114 + 12)},
        {true, false, true, QSize(150 + 4 + 12, 77)},
        {false, true, true, QSize(150, 114 + 12 + 14)},
    };
    for (const Case &c : cases) {
        TVelmoraPopupMenu menu;
        menu.SetWidth(150);
        menu.SetHeight(77);
        menu.SetAutoWidth(c.autoWidth);
        menu.SetAutoHeight(c.autoHeight);
        TMenuOptions &o = menu.MenuOptions();
        o.SetSize(30);
        o.Margins().SetAll(2, 3, 4, 5);
        o.ContainerOptions().BorderOptions().SetWidth(2);
        // Borders on the left and right alone make the two sums differ: the width gains 2 * 2 = 4
        // pixels and the height gains none.
        o.ContainerOptions().BorderOptions().SetBorderSides(sdLeft | sdRight);
        o.ContainerOptions().Padding().SetAll(5, 6, 7, 8);
        o.ContainerOptions().SetAutoHeight(c.containerAutoHeight);
        o.DividerOptions().SetSize(10);
        o.DividerOptions().Margins().SetAll(0, 1, 0, 1);
        addItems(menu.Menus(), 3);
        menu.Menus().Add()->SetMenuType(mtDivider);
        menu.Panel().AutoSizePanel();
        SCOPED_TRACE(testing::Message() << c.autoWidth << c.autoHeight << c.containerAutoHeight);
        EXPECT_EQ(menu.Panel().size(), c.expected);
        // The least width has to come from the set 150 and not from the panel's present 166, or
        // this call would add border and padding again and give 182.
        menu.Panel().AutoSizePanel(); // a second popup does not grow it
        EXPECT_EQ(menu.Panel().size(), c.expected);
    }
}

TEST(ListMenuSizing, TheWidestCaptionSetsTheWidthAndAFixedHeightMultipliesByColumns) {
    application();
    TVelmoraPopupMenu menu;
    // Icons are hidden in the styles so that no icon slot adds to the width, which must equal the
    // caption's text width exactly.
    menu.MenuOptions().Styles().NormalStyle().IconOptions().SetVisible(false);
    menu.MenuOptions().Styles().DisableStyle().IconOptions().SetVisible(false);
    menu.MenuOptions().Styles().FocusedStyle().IconOptions().SetVisible(false);
    menu.MenuOptions().Styles().SelectedStyle().IconOptions().SetVisible(false);
    const QString wide = QStringLiteral("a rather long caption for one item");
    menu.Menus().Add()->SetCaption(wide);
    menu.Menus().Add()->SetCaption(QStringLiteral("x"));
    menu.Panel().AutoSizePanel();
    // Measured with the same font and flag that the expected width depends on, because the pixel
    // count differs with the fonts installed on a machine.
    const QFontMetrics metrics(menu.MenuOptions().Styles().NormalStyle().CaptionOptions().Font());
    EXPECT_EQ(menu.Panel().width(), metrics.size(Qt::TextShowMnemonic, wide).width());
    EXPECT_EQ(menu.Panel().height(), 64);

    // With automatic width the set width counts per column instead of being shared: ten items at
    // three a column make four columns, 4 * 60 = 240. The height has to stay fixed at 100, since
    // it decides how many items a column holds.
    TVelmoraPopupMenu wrapped;
    wrapped.SetWidth(60);
    wrapped.SetHeight(100);
    wrapped.SetAutoHeight(false);
    wrapped.MenuOptions().SetWrapable(true);
    addItems(wrapped.Menus(), 10);
    wrapped.Panel().AutoSizePanel();
    EXPECT_EQ(wrapped.Panel().size(), QSize(240, 100));
}
