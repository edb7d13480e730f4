// Layout of a collection: the four stacking directions with margins, padding,
// borders and dividers; scrolling; hit testing; what counts as visible; and
// the size the bar takes.
#include "menutest.h"

#include <QFontMetrics>
#include <QPainter>

#include <vector>

using namespace paramset::menubar;
using menutest::Form;

namespace {

// One row of the table: a stacking direction and the rectangles expected for it. Container and
// items are the same in every row, so changing either means working out all four again.
struct AlignCase {
    TMenuItemAlign align;
    // The content rectangles of the three items, in collection order.
    TRect first, second, third;
    // What the container covers around its items, with padding and border but without margins. For
    // miaTop the bodies end at 10 + 3 * 22 = 76, and padding 3 plus border 2 take the bottom to
    // 81.
    TRect used;
};

// Container 200 x 100 with margins 5, padding 3, border 2 on every side:
// Inner is (10, 10, 190, 90). Items: size 20, style margins 1, no border.
class LayoutInFourDirections : public ::testing::TestWithParam<AlignCase> {};

// Margins 5 give the view, then border 2 and padding 3 bring the items to 10 from each edge. For
// miaBottom the bodies take 66, so the first starts at 90 - 66 = 24 and its content at 25: packing
// at the far edge shifts the group and keeps the collection order.
TEST_P(LayoutInFourDirections, PlacesItemsInCollectionOrderFromTheLeadingEdge) {
    const AlignCase &c = GetParam();
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    TMenuContainer &k = menus.MenuContainer();
    k.SetItemAlign(c.align);
    // SetAll takes left, top, right, bottom. Equal values hide that here, but the tests with
    // uneven margins depend on it.
    k.Margins().SetAll(5, 5, 5, 5);
    k.Padding().SetAll(3, 3, 3, 3);
    k.Border().SetWidth(2);
    menutest::fill(menus, 3, 20);
    for (int i = 0; i < 3; ++i)
        menus.Items(i)->Styles().ForEachStyle(
            [](TMenuStyle &s) { s.Margins().SetAll(1, 1, 1, 1); });
    menus.LayoutItems({0, 0, 200, 100});
    EXPECT_EQ(menus.ViewRect(), (TRect{5, 5, 195, 95}));
    EXPECT_EQ(menus.Items(0)->ContentRect(), c.first);
    EXPECT_EQ(menus.Items(1)->ContentRect(), c.second);
    EXPECT_EQ(menus.Items(2)->ContentRect(), c.third);
    EXPECT_EQ(menus.UsedRect(), c.used);
}

// Painting stops at the first item past the part being drawn: in every
// direction exactly the items the clip reaches are drawn.
TEST_P(LayoutInFourDirections, PaintsTheItemsTheClipReachesAndNoOthers) {
    const AlignCase &c = GetParam();
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    menus.MenuContainer().SetItemAlign(c.align);
    menutest::fill(menus, 3, 20);
    std::vector<int> painted;
    for (int i = 0; i < 3; ++i)
        menus.Items(i)->OnPaint = [&painted](TVmMenuItem *sender, QPainter &, const TRect &) {
            painted.push_back(sender->Index());
        };
    menus.LayoutItems({0, 0, 200, 100});
    // The clips are taken from the bounds just laid out, so the same three serve every direction.
    // The bounds touch, so a clip on item 1 must not draw the neighbour that starts where it ends.
    const struct {
        QRect clip;
        std::vector<int> drawn;
    } clips[] = {
        {menus.Items(1)->BoundsRect().toQRect(), {1}},
        {menus.Items(0)->BoundsRect().toQRect().united(menus.Items(1)->BoundsRect().toQRect()),
         {0, 1}},
        {QRect(0, 0, 200, 100), {0, 1, 2}}};
    for (const auto &k : clips) {
        SCOPED_TRACE(testing::Message() << "clip " << k.clip.x() << "," << k.clip.y() << " "
                                        << k.clip.width() << "x" << k.clip.height());
        painted.clear();
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setClipRect(k.clip);
        menus.PaintItems(painter);
        EXPECT_EQ(painted, k.drawn);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutInFourDirections,
    ::testing::Values(
        // Column from the top: bodies of 22 (20 + margins), content inset by 1.
        AlignCase{miaTop, {11, 11, 189, 31}, {11, 33, 189, 53}, {11, 55, 189, 75}, {5, 5, 195, 81}},
        // Column from the bottom: same order top to bottom, packed at the bottom.
        AlignCase{
            miaBottom, {11, 25, 189, 45}, {11, 47, 189, 67}, {11, 69, 189, 89}, {5, 19, 195, 95}},
        AlignCase{miaLeft, {11, 11, 31, 89}, {33, 11, 53, 89}, {55, 11, 75, 89}, {5, 5, 81, 95}},
        AlignCase{miaRight,
                  {125, 11, 145, 89},
                  {147, 11, 167, 89},
                  {169, 11, 189, 89},
                  {119, 5, 195, 95}}));

// An item with a divider takes its body plus the divider's margins and size, 20 + 2 + 4 + 3 = 29,
// and the next item starts there. With dpBegin the same 9 go ahead of the content, and the total
// stays 49.
TEST(Layout, ADividerTakesItsSizeAndMarginsAtEitherEnd) {
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    TMenuDivider &d = menus.MenuContainer().Divider();
    d.SetSize(4);
    d.Margins().SetAll(0, 2, 0, 3);
    menutest::fill(menus, 2, 20);
    menus.Items(0)->SetShowDivider(true);
    menus.LayoutItems({0, 0, 100, 200});
    // dpEnd: body 0..20, divider 22..26, then 3 below it.
    EXPECT_EQ(menus.Items(0)->ContentRect(), (TRect{0, 0, 100, 20}));
    EXPECT_EQ(menus.Items(0)->DividerRect(), (TRect{0, 22, 100, 26}));
    EXPECT_EQ(menus.Items(0)->BoundsRect(), (TRect{0, 0, 100, 29}));
    EXPECT_EQ(menus.Items(1)->ContentRect(), (TRect{0, 29, 100, 49}));

    d.SetDividerPosion(dpBegin);
    menus.LayoutItems({0, 0, 100, 200});
    EXPECT_EQ(menus.Items(0)->DividerRect(), (TRect{0, 2, 100, 6}));
    EXPECT_EQ(menus.Items(0)->ContentRect(), (TRect{0, 9, 100, 29}));
    EXPECT_EQ(menus.ContentExtent(), 20 + 20 + 2 + 4 + 3);
}

// The rectangles follow from giving the sign its space first, then the icon, and the rest to the
// title. The sign needs 1 + 8 + 1, so the others end at 188. The icon's 16 with its margins reach
// from 2 to 20, its padding shrinks the drawn part to 5..17, and the title starts at 20 + 3 = 23.
TEST(Layout, IconTitleAndSignShareTheItemByGlyphLayout) {
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    menutest::fill(menus, 1, 40);
    TVmMenuItem *item = menus.Items(0);
    item->SubMenus().Add();
    item->Styles().ForEachStyle([](TMenuStyle &s) {
        s.Padding().SetAll(2, 2, 2, 2);
        s.Icon().SetVisible(true);
        s.Icon().SetSize(16);
        s.Icon().Margins().SetAll(1, 1, 1, 1);
        s.Icon().Padding().SetAll(2, 2, 2, 2);
        s.Title().Margins().SetAll(3, 0, 0, 0);
        s.SubMenuSign().SetSize(8);
        s.SubMenuSign().Margins().SetAll(1, 0, 1, 0);
        s.SetGlyphLayout(glGlyphLeft);
    });
    menus.LayoutItems({0, 0, 200, 100});
    // Avail = (2, 2, 198, 38); the sign takes 8 at the right (ppRightDown).
    EXPECT_EQ(item->SignRect(), (TRect{189, 2, 197, 38}));
    EXPECT_EQ(item->IconRect(), (TRect{5, 5, 17, 35}));
    EXPECT_EQ(item->TitleRect(), (TRect{23, 2, 188, 38}));

    // With the glyph on top the icon spreads over the width left of the sign and its 18 come off
    // the height instead, so the title starts at y = 2 + 18 = 20.
    item->Styles().ForEachStyle([](TMenuStyle &s) { s.SetGlyphLayout(glGlyphTop); });
    menus.LayoutItems({0, 0, 200, 100});
    EXPECT_EQ(item->IconRect(), (TRect{5, 5, 185, 17}));
    EXPECT_EQ(item->TitleRect(), (TRect{5, 20, 188, 38}));
}

// The two sub-items of 10 go between the parent's content and the next item, which moves from 20
// to 40, and the parent's bounds grow to cover them. After collapsing, a new layout gives the rows
// back, so y = 35 hits item 1 again.
TEST(Layout, AnInlineSubListOpensBelowItsItemAndRestores) {
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    menutest::fill(menus, 2, 20);
    TVmMenuItem *parent = menus.Items(0);
    menutest::fill(parent->SubMenus(), 2, 10);
    parent->SubMenus().MenuContainer().Margins().SetAll(4, 0, 0, 0);
    parent->SetExpanded(true);
    menus.LayoutItems({0, 0, 100, 200});
    EXPECT_EQ(parent->SubMenus().Items(0)->ContentRect(), (TRect{4, 20, 100, 30}));
    EXPECT_EQ(parent->SubMenus().Items(1)->ContentRect(), (TRect{4, 30, 100, 40}));
    EXPECT_EQ(parent->BoundsRect(), (TRect{0, 0, 100, 40}));
    EXPECT_EQ(menus.Items(1)->ContentRect(), (TRect{0, 40, 100, 60}));
    // Its container paints only behind its items.
    EXPECT_EQ(parent->SubMenus().ViewRect(), parent->SubMenus().UsedRect());
    EXPECT_EQ(menus.ItemAt(50, 35), parent->SubMenus().Items(1));
    EXPECT_EQ(menus.ContentExtent(), 20 + 20 + 20);

    parent->SetExpanded(false);
    menus.LayoutItems({0, 0, 100, 200});
    EXPECT_EQ(menus.Items(1)->ContentRect(), (TRect{0, 20, 100, 40}));
    EXPECT_EQ(menus.ItemAt(50, 35), menus.Items(1));
}

// Right and bottom edges count as inside, so (98, 22) is a hit. Margins and divider do not count:
// the first body ends at 24, the divider at 30, and item 1's content starts at 32 after its
// margin, which makes y = 31 a miss.
TEST(Layout, HitTestingIncludesEveryEdgeOfTheContentAndNothingOutside) {
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    menutest::fill(menus, 2, 20);
    menus.MenuContainer().Divider().SetSize(6);
    menus.Items(0)->SetShowDivider(true);
    for (int i = 0; i < 2; ++i)
        menus.Items(i)->Styles().ForEachStyle(
            [](TMenuStyle &s) { s.Margins().SetAll(2, 2, 2, 2); });
    menus.LayoutItems({0, 0, 100, 200});
    // Item 0: content (2, 2, 98, 22), divider (0, 24, 100, 30).
    const struct {
        int x, y;
        int item; // -1: nothing
    } cases[] = {{2, 2, 0},    {98, 22, 0},  {98, 2, 0},  {1, 10, -1}, {99, 10, -1},
                 {50, 23, -1}, {50, 27, -1}, {50, 32, 1}, {50, 31, -1}};
    for (const auto &c : cases) {
        TVmMenuItem *expected = c.item < 0 ? nullptr : menus.Items(c.item);
        EXPECT_EQ(menus.ItemAt(c.x, c.y), expected) << c.x << "," << c.y;
    }
}

// An item counts when it is visible and either its own size or the divider it shows has a size.
// Each step changes one of these and asks again without a layout, so the answer has to follow the
// settings directly.
TEST(Layout, InvisibleItemsAndEmptyStylesDoNotCountAsVisible) {
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    EXPECT_FALSE(menus.HasVisibleItems());
    menutest::fill(menus, 2, 0);
    EXPECT_FALSE(menus.HasVisibleItems()); // size 0, no divider
    menus.Items(1)->SetShowDivider(true);
    EXPECT_TRUE(menus.HasVisibleItems()); // the divider has a size
    menus.MenuContainer().Divider().SetSize(0);
    EXPECT_FALSE(menus.HasVisibleItems());
    menus.Items(0)->Styles().ForEachStyle([](TMenuStyle &s) { s.SetSize(5); });
    EXPECT_TRUE(menus.HasVisibleItems());
    menus.Items(0)->SetVisible(false);
    EXPECT_FALSE(menus.HasVisibleItems());
    menus.LayoutItems({0, 0, 100, 100});
    EXPECT_TRUE(menus.Items(0)->BoundsRect().IsEmpty());
}

// Sub-items of size 0 are in the collection but give nothing to open, so SetExpanded(true) is
// refused and even the flag stays false.
TEST(Layout, ASubListOfEmptyItemsShowsNoSignAndNeverOpens) {
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    menutest::fill(menus, 1, 20);
    TVmMenuItem *item = menus.Items(0);
    menutest::fill(item->SubMenus(), 2, 0);
    menus.LayoutItems({0, 0, 100, 100});
    EXPECT_TRUE(item->SignRect().IsEmpty());
    item->SetExpanded(true);
    EXPECT_FALSE(item->Expanded());
}

// No layout is requested here: the bar follows changes to its items by itself. Hiding one of the
// three takes the width from 105 to 75, and with nothing visible padding and border go as well.
TEST(Sizing, AnAutoSizedBarIsAsLongAsItsItemsPlusMarginsPaddingAndBorder) {
    Form form;
    TMenuBar *bar = form.bar;
    TMenuContainer &k = bar->Menus().MenuContainer();
    bar->SetAlign(alNone);
    k.SetItemAlign(miaLeft);
    k.Margins().SetAll(4, 0, 6, 0);
    k.Padding().SetAll(1, 0, 2, 0);
    k.Border().SetWidth(1);
    menutest::fill(bar->Menus(), 3, 30);
    EXPECT_EQ(bar->width(), 4 + 1 + 1 + 90 + 2 + 1 + 6);
    EXPECT_EQ(k.Width(), bar->width());
    EXPECT_EQ(k.Height(), bar->height());

    bar->Menus().Items(2)->SetVisible(false);
    EXPECT_EQ(bar->width(), 4 + 1 + 1 + 60 + 2 + 1 + 6);
    bar->Menus().Clear();
    EXPECT_EQ(bar->width(), 4 + 6); // nothing visible: the margins alone
}

// Items set the bar's length along their axis when the alignment leaves it free. For a row alTop
// holds the width and alLeft frees it, giving 2 * 40 = 80; for a column alLeft holds the height
// and alNone frees it.
TEST(Sizing, OnlyTheRulesOfTheAlignmentSizeTheBar) {
    Form form;
    TMenuBar *bar = form.bar;
    TMenuContainer &k = bar->Menus().MenuContainer();
    // A row aligned to the top keeps its width; one aligned left takes its items'.
    bar->SetAlign(alTop);
    k.SetItemAlign(miaLeft);
    bar->SetBounds(0, 0, 300, 50);
    menutest::fill(bar->Menus(), 2, 40);
    EXPECT_EQ(bar->width(), 300);
    bar->SetAlign(alLeft);
    EXPECT_EQ(bar->width(), 80);
    // A column aligned left keeps its height; with alNone it takes its items'.
    k.SetItemAlign(miaTop);
    bar->SetBounds(0, 0, 120, 300);
    EXPECT_EQ(bar->height(), 300);
    bar->SetAlign(alNone);
    EXPECT_EQ(bar->height(), 80);
    EXPECT_EQ(bar->width(), 120);
}

// Five items of 40 ask for 200. The maximum of 100 cuts that and is passed on to the widget; the
// minimum of 250 later stretches the bar beyond its items.
TEST(Sizing, TheContainersConstraintsBoundTheBar) {
    Form form;
    TMenuBar *bar = form.bar;
    bar->SetAlign(alNone);
    TMenuContainer &k = bar->Menus().MenuContainer();
    k.SetItemAlign(miaLeft);
    k.Constraints().SetMaxWidth(100);
    menutest::fill(bar->Menus(), 5, 40);
    EXPECT_EQ(bar->width(), 100);
    EXPECT_EQ(bar->maximumWidth(), 100);
    // Zero lifts the limit. It has to go before the minimum is set, since 250 could not be met
    // under a maximum of 100.
    k.Constraints().SetMaxWidth(0);
    k.Constraints().SetMinWidth(250);
    EXPECT_EQ(bar->width(), 250);
}

// 10 items of 20 in a 100-high column with a vertical bar of 20 and no
// arrows: track 100, slider 100 * 100 / 200 = 50, ScrollMax 50.
class Scrolling : public ::testing::Test {
protected:
    void SetUp() override {
        TMenuContainer &k = control.Menus().MenuContainer();
        // The height must stay at 100 while the items need 200, or there would be nothing to
        // scroll.
        k.SetAutoHeight(false);
        TVertScrollBar &bar = k.VertScrollBar();
        bar.SetVisible(true);
        for (TScrollBarStyle *s :
             {&bar.NormalStyle(), &bar.FocusedStyle(), &bar.DisableStyle(), &bar.DownStyle()}) {
            s->FirstArrow().SetSize(0);
            s->LastArrow().SetSize(0);
        }
        menutest::fill(control.Menus(), 10, 20);
        control.SetBounds(0, 0, 100, 100);
        paint();
    }
    // Called after a change and before geometry is read, so that the rectangles match the new
    // settings. The painter is declared after the image and so is destroyed first, as Qt requires.
    void paint() {
        control.Repaint();
        QImage image = menutest::canvas(100, 100);
        QPainter painter(&image);
        control.Menus().PaintItems(painter);
    }
    TMenuControl control;
};

// The strip's 20 come off the width of the items. The ratio is hidden length over slider travel,
// (200 - 100) / 50 = 2.
TEST_F(Scrolling, TheBarTakesItsStripAndItsSliderIsProportional) {
    TVmMenus &menus = control.Menus();
    EXPECT_TRUE(menus.VertBarShown());
    EXPECT_EQ(menus.BarRect(), (TRect{80, 0, 100, 100}));
    EXPECT_EQ(menus.Items(0)->ContentRect(), (TRect{0, 0, 80, 20}));
    EXPECT_EQ(menus.SliderRect(), (TRect{80, 0, 100, 50}));
    EXPECT_EQ(menus.ScrollMax(), 50);
    EXPECT_DOUBLE_EQ(menus.ScrollRatio(), 2.0);
    EXPECT_EQ(control.Menus().MenuContainer().VertScrollBar().State(), sbNormal);
}

// Positions count along the track, not in the content. At 50 the items move up by 50 * 2 = 100, so
// item 9 goes from 180..200 to 80..100 and ends with the view.
TEST_F(Scrolling, AtScrollMaxTheLastItemEndsAtTheEndOfTheView) {
    TVmMenus &menus = control.Menus();
    menus.SetScrollPosition(menus.ScrollMax());
    paint();
    EXPECT_EQ(menus.Items(9)->ContentRect().Bottom, menus.ViewRect().Bottom);
    menus.SetScrollPosition(10);
    paint();
    EXPECT_EQ(menus.Items(0)->ContentRect().Top, -20); // 10 x ratio 2
    EXPECT_EQ(menus.SliderRect(), (TRect{80, 10, 100, 60}));
}

// Seven hidden items leave 60 in a view of 100. With AutoShow the bar then gives up its strip;
// without it the bar stays in place, disabled.
TEST_F(Scrolling, ABarThatFitsIsDisabledAndWithAutoShowHidden) {
    TVmMenus &menus = control.Menus();
    for (int i = 3; i < 10; ++i)
        menus.Items(i)->SetVisible(false);
    paint();
    EXPECT_FALSE(menus.VertBarShown());
    EXPECT_TRUE(menus.BarRect().IsEmpty());
    menus.MenuContainer().VertScrollBar().SetAutoShow(false);
    paint();
    EXPECT_TRUE(menus.VertBarShown());
    EXPECT_EQ(menus.MenuContainer().VertScrollBar().State(), sbDisable);
    // The slider would fill the whole track: nothing to scroll.
    EXPECT_EQ(menus.ScrollMax(), 0);
    EXPECT_TRUE(menus.SliderRect().IsEmpty());
}

} // namespace

namespace {

// Natural widths in a column and heights in a row, with title margins 2 and
// 3, icon 16 with margins 1, style margins 4, padding 5 and border 1 on
// every side; the sign (size 8, margins 2) counts only when the sub-list
// pops beside the item in a column, above or below it in a row.
TEST(Measure, TitleIconSignAndTheStyleAddUpAcrossTheAxis) {
    // The item's size of 30 lies along the axis and does not enter the result. fill() turned the
    // icon off and nothing here turns it on, yet the expected values count its 18: measuring goes
    // by its size.
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    menutest::fill(menus, 1, 30);
    TVmMenuItem *item = menus.Items(0);
    item->SetTitle(QStringLiteral("Menu"));
    item->Styles().ForEachStyle([](TMenuStyle &s) {
        s.Title().Margins().SetAll(2, 2, 3, 3);
        s.Icon().SetSize(16);
        s.Icon().Margins().SetAll(1, 1, 1, 1);
        s.Margins().SetAll(4, 4, 4, 4);
        s.Padding().SetAll(5, 5, 5, 5);
        s.Border().SetWidth(1);
        s.SubMenuSign().SetSize(8);
        s.SubMenuSign().Margins().SetAll(2, 2, 2, 2);
        s.SubMenuSign().Border().SetWidth(0);
    });
    // Measured with the item's own font, so the expected values do not depend on the fonts of the
    // machine.
    const QFontMetrics metrics(item->CurrentStyle().Title().Font().font());
    const QSize text = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, item->Title());
    const int style = 8 + 10 + 2;
    const int columnTitle = text.width() + 5, columnIcon = 18;
    const int rowTitle = text.height() + 5, rowIcon = 18;
    // Parts that follow each other along the measured axis add up, and parts side by side take the
    // larger. So glyph left is a sum in a column and a maximum in a row, and glyph top the
    // reverse. The 12 are the sign's 8 + 2 + 2.
    const struct {
        TMenuItemAlign align;
        TGlyphLayout glyph;
        bool sub;
        TPopupPosion pops;
        int expected;
    } cases[] = {
        {miaTop, glGlyphLeft, false, ppRightDown, columnIcon + columnTitle + style},
        {miaTop, glGlyphTop, false, ppRightDown, std::max(columnIcon, columnTitle) + style},
        {miaTop, glGlyphLeft, true, ppRightDown, columnIcon + columnTitle + 12 + style},
        {miaTop, glGlyphLeft, true, ppDownRight, columnIcon + columnTitle + style},
        {miaLeft, glGlyphLeft, false, ppRightDown, std::max(rowIcon, rowTitle) + style},
        {miaLeft, glGlyphTop, false, ppRightDown, rowIcon + rowTitle + style},
        {miaLeft, glGlyphTop, true, ppDownRight, rowIcon + rowTitle + 12 + style},
        {miaLeft, glGlyphTop, true, ppLeftUp, rowIcon + rowTitle + style},
    };
    for (const auto &c : cases) {
        menus.MenuContainer().SetItemAlign(c.align);
        item->Styles().ForEachStyle([&](TMenuStyle &s) { s.SetGlyphLayout(c.glyph); });
        item->SubMenus().Clear();
        if (c.sub)
            menutest::fill(item->SubMenus(), 1, 10);
        item->SubMenus().MenuContainer().SetPopupPosion(c.pops);
        EXPECT_EQ(item->MeasureItem(), c.expected)
            << c.align << " " << c.glyph << " " << c.sub << " " << c.pops;
    }
}

// The column packs at the bottom edge but reads from top to bottom like a top column: parent, its
// sub-items, next item. The three blocks of 20 start at 100 - 60 = 40, which is also the top of
// the used rectangle.
TEST(Layout, ABottomColumnPutsAnInlineSubListBelowItsItem) {
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    menus.MenuContainer().SetItemAlign(miaBottom);
    menutest::fill(menus, 2, 20);
    TVmMenuItem *parent = menus.Items(0);
    menutest::fill(parent->SubMenus(), 2, 10);
    parent->SetExpanded(true);
    menus.LayoutItems({0, 0, 100, 100});
    // From the bottom: item 1 at 80..100, item 0's sub-list 60..80, item 0 40..60.
    EXPECT_EQ(menus.Items(1)->ContentRect(), (TRect{0, 80, 100, 100}));
    EXPECT_EQ(parent->SubMenus().Items(0)->ContentRect(), (TRect{0, 60, 100, 70}));
    EXPECT_EQ(parent->SubMenus().Items(1)->ContentRect(), (TRect{0, 70, 100, 80}));
    EXPECT_EQ(parent->ContentRect(), (TRect{0, 40, 100, 60}));
    EXPECT_EQ(menus.UsedRect(), (TRect{0, 40, 100, 100}));
}

// An open item can lose its last visible sub-item. The next layout finds nothing to show below it
// and puts the state back, but keeps the request to be expanded.
TEST(Layout, AnExpandedItemWhoseSubListLaysOutEmptyFallsBackToNormal) {
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    menutest::fill(menus, 1, 20);
    TVmMenuItem *parent = menus.Items(0);
    menutest::fill(parent->SubMenus(), 1, 10);
    parent->SetExpanded(true);
    // Asserted, because the later check for msNormal would prove nothing if the item had never
    // been expanded.
    ASSERT_EQ(parent->State(), msExpanded);
    parent->SubMenus().Items(0)->SetVisible(false);
    menus.LayoutItems({0, 0, 100, 100});
    EXPECT_EQ(parent->State(), msNormal);
    EXPECT_TRUE(parent->Expanded()); // the flag stays apart from the state
}

} // namespace
