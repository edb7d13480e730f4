// What the list menu draws, read back from pixels: colours, border bands,
// transparent and rounded containers, fitted pictures, the panel with its
// items in their states, the padding over spilled items, the scroll bar.
#include "listmenutest.h"

#include "paramcenter/listmenu/listpainting.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace paramset::listmenu;
using namespace listmenutest;

namespace {

const TColor red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
// Compared below as QColor(128, 128, 128), because Qt::gray is a different shade.
const TColor grey = RGB(128, 128, 128), yellow = RGB(255, 255, 0);

// A new QImage holds undefined pixels, so it is cleared first; the checks for alpha 0 rely on
// untouched pixels being transparent.
QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The colour includes alpha, so a comparison with Qt::red succeeds on a fully opaque pixel and
// fails on a blended one.
QColor at(const QImage &image, int x, int y) { return image.pixelColor(x, y); }

QImage solid(int w, int h, Qt::GlobalColor color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

// System colours are looked up in the palette passed in, so the expected values are read from that
// same palette and hold under any desktop theme.
TEST(ListMenuPaint, StoredColoursAreRgbOrSystemColoursOfThePalette) {
    QPalette palette;
    EXPECT_EQ(toQColor(RGB(217, 235, 251), palette), QColor(217, 235, 251));
    EXPECT_EQ(toQColor(0x00FF0000, palette), QColor(0, 0, 255)); // $00BBGGRR
    // clWindow stands for the palette's Base, the background of entry fields, and not for
    // QPalette::Window as the name suggests.
    EXPECT_EQ(toQColor(clWindow, palette), palette.color(QPalette::Base));
    EXPECT_EQ(toQColor(clWindowText, palette), palette.color(QPalette::WindowText));
    EXPECT_EQ(toQColor(clBtnFace, palette), palette.color(QPalette::Button));
}

// borderInner takes the width off the listed sides alone: a top border of 3 leaves 10 - 3 = 7
// rows. A border wider than the box must not push the inside past it.
TEST(ListMenuPaint, BordersAreBandsOnTheListedSidesAndTheInsideStopsAtTheOppositeEdge) {
    TBorderOptions border;
    border.SetWidth(3);
    border.SetBorderSides(sdTop);
    EXPECT_EQ(borderInner(border, QRect(0, 0, 20, 10)), QRect(0, 3, 20, 7));
    border.SetWidth(20);
    const QRect inner = borderInner(border, QRect(0, 0, 20, 10));
    EXPECT_TRUE(inner.isEmpty());
    // A 20-pixel top border on a 10-pixel box stops at the bottom edge: y is 10 and not 20, with
    // nothing left inside.
    EXPECT_EQ(inner.y(), 10);

    TGraphicContainerOptions box;
    box.SetColor(red);
    box.BorderOptions().SetWidth(3);
    box.BorderOptions().SetColor(blue);
    box.BorderOptions().SetBorderSides(sdTop | sdLeft);
    QImage image = canvas(20, 10);
    {
        // The block ends the painter, and with it the drawing, before the pixels are read.
        QPainter p(&image);
        paintContainer(p, box, QRect(0, 0, 20, 10), nullptr, true, QPalette());
    }
    // The bands cover rows 0..2 and columns 0..2. Row 2 is the last of the border and row 3,
    // checked below, the first of the fill, so a band one pixel too thick or too thin fails.
    EXPECT_EQ(at(image, 10, 2), Qt::blue);
    EXPECT_EQ(at(image, 2, 8), Qt::blue);
    EXPECT_EQ(at(image, 10, 3), Qt::red);
    EXPECT_EQ(at(image, 19, 9), Qt::red); // no band on the right or bottom
}

TEST(ListMenuPaint, ATransparentContainerDrawsItsBorderAndPictureButNoFill) {
    TGraphicContainerOptions box;
    // Red is set on purpose although the container is transparent: a fill drawn by mistake would
    // then show at the last checked pixel.
    box.SetColor(red);
    box.SetTransparent(true);
    box.BorderOptions().SetWidth(1);
    box.BorderOptions().SetColor(blue);
    box.BackgroundOptions().SetPicture(solid(4, 4, Qt::green));
    QImage image = canvas(20, 20);
    {
        QPainter p(&image);
        paintContainer(p, box, QRect(0, 0, 20, 20), nullptr, true, QPalette());
    }
    EXPECT_EQ(at(image, 0, 10), Qt::blue);
    EXPECT_EQ(at(image, 2, 2), Qt::green); // picture at the top left of the inside
    // The 4 x 4 picture covers 1..4 inside the border and is not repeated, so this pixel shows
    // neither picture nor fill.
    EXPECT_EQ(at(image, 10, 10).alpha(), 0);
}

// Opposite corners must stay completely clear, with no trace of a smoothed edge, while the middle
// of the top edge is filled right up to row 0.
TEST(ListMenuPaint, ARoundedContainerLeavesItsCornersOut) {
    TGraphicContainerOptions box;
    box.SetColor(red);
    box.RoundOptions().SetWidth(16);
    box.RoundOptions().SetHeight(16);
    QImage image = canvas(40, 40);
    {
        QPainter p(&image);
        paintContainer(p, box, QRect(0, 0, 40, 40), nullptr, true, QPalette());
    }
    EXPECT_EQ(at(image, 0, 0).alpha(), 0);
    EXPECT_EQ(at(image, 39, 39).alpha(), 0);
    EXPECT_EQ(at(image, 20, 0), Qt::red);
    EXPECT_EQ(at(image, 20, 20), Qt::red);
}

// pictureBoxes returns one box per copy of the picture for a 100 x 70 area. Repeating 30-pixel
// tiles takes 4 across and 3 down, 12 boxes, whose last one starts at (90, 60) and runs past the
// area; cutting is left to the painting. Repeating along one axis keeps the alignment on the
// other: centred, (70 - 30) / 2 = 20. seStretchAll already fills the area, so its repeat setting
// adds no boxes.
TEST(ListMenuPaint, PicturesAreFittedByStretchRepeatAndAlignment) {
    struct Case {
        TStretchEffect stretch;
        TRepeatEffect repeat;
        THorzAlign horz;
        TVertAlign vert;
        QSize picture;
        size_t count;
        // Boxes come in order from the top left to the bottom right, so the first, the last and
        // the count together fix the grid. Halves round down: a 31-pixel picture is centred at
        // (100 - 31) / 2 = 34 and (70 - 31) / 2 = 19. Proportional stretching uses the smaller
        // ratio: 50 x 100 gets 70 / 100, which gives 35 x 70 at x 32.
        QRect first, last;
    } cases[] = {
        {seNone,
         reRepeatAll,
         haLeft,
         vaTop,
         {30, 30},
         12,
         QRect(0, 0, 30, 30),
         QRect(90, 60, 30, 30)},
        {seNone,
         reRepeatX,
         haLeft,
         vaCenter,
         {30, 30},
         4,
         QRect(0, 20, 30, 30),
         QRect(90, 20, 30, 30)},
        {seNone,
         reNone,
         haRight,
         vaBottom,
         {30, 30},
         1,
         QRect(70, 40, 30, 30),
         QRect(70, 40, 30, 30)},
        {seNone,
         reNone,
         haCenter,
         vaCenter,
         {31, 31},
         1,
         QRect(34, 19, 31, 31),
         QRect(34, 19, 31, 31)},
        {seStretchProportional,
         reNone,
         haLeft,
         vaCenter,
         {200, 100},
         1,
         QRect(0, 10, 100, 50),
         QRect(0, 10, 100, 50)},
        {seStretchProportional,
         reNone,
         haCenter,
         vaTop,
         {50, 100},
         1,
         QRect(32, 0, 35, 70),
         QRect(32, 0, 35, 70)},
        {seStretchX,
         reRepeatY,
         haLeft,
         vaTop,
         {30, 30},
         3,
         QRect(0, 0, 100, 30),
         QRect(0, 60, 100, 30)},
        {seStretchY,
         reNone,
         haRight,
         vaTop,
         {30, 30},
         1,
         QRect(70, 0, 30, 70),
         QRect(70, 0, 30, 70)},
        {seStretchAll,
         reRepeatAll,
         haLeft,
         vaTop,
         {30, 30},
         1,
         QRect(0, 0, 100, 70),
         QRect(0, 0, 100, 70)},
    };
    for (const Case &c : cases) {
        TBackgroundImage fit;
        fit.SetStretchEffect(c.stretch);
        fit.SetRepeatEffect(c.repeat);
        fit.SetHorzAlign(c.horz);
        fit.SetVertAlign(c.vert);
        const auto boxes = pictureBoxes(fit, c.picture, QRect(0, 0, 100, 70));
        SCOPED_TRACE(testing::Message() << c.stretch << " " << c.repeat);
        // An assertion that stops the test, because front() and back() on an empty vector are
        // undefined.
        ASSERT_EQ(boxes.size(), c.count);
        EXPECT_EQ(boxes.front(), c.first);
        EXPECT_EQ(boxes.back(), c.last);
    }
}

TEST(ListMenuPaint, RepeatedTilesAreCutAtTheRectanglesEdge) {
    TBackgroundImage fit;
    fit.SetRepeatEffect(reRepeatAll);
    // The canvas has exactly the size of the uncut grid, 4 * 30 by 3 * 30, so an overflowing tile
    // would be visible in it. The pixels checked at x 100 and y 70 are the first ones outside the
    // rectangle.
    QImage image = canvas(120, 90);
    {
        QPainter p(&image);
        paintPicture(p, fit, solid(30, 30, Qt::green), QRect(0, 0, 100, 70));
    }
    EXPECT_EQ(at(image, 99, 69), Qt::green);
    EXPECT_EQ(at(image, 100, 10).alpha(), 0);
    EXPECT_EQ(at(image, 10, 70).alpha(), 0);
}

namespace {

// An open 100-pixel-wide list of three 30-pixel items: normal red, focused
// green, selected blue, on a yellow container.
struct PaintedList {
    // Sets up the window and the styles but adds no items, so each test can still change options
    // first. The height stays automatic and follows the number of items unless a test turns that
    // off.
    PaintedList() {
        window.setGeometry(50, 50, 400, 300);
        window.show();
        menu.SetAutoWidth(false);
        menu.SetWidth(100);
        TMenuOptions &o = menu.MenuOptions();
        o.SetSize(30);
        o.ContainerOptions().SetColor(yellow);
        o.Styles().NormalStyle().SetColor(red);
        o.Styles().FocusedStyle().SetColor(green);
        o.Styles().SelectedStyle().SetColor(blue);
        o.Styles().DisableStyle().SetColor(grey);
        // Walks the states by number, so isNormal to isSelected must stay consecutive. With the
        // icons hidden, the pixels read from an item show its style's fill.
        for (int s = isNormal; s <= isSelected; ++s)
            o.Styles().ForState(s).IconOptions().SetVisible(false);
    }
    // Popup() waits until the list closes, so the checks run from inside it. The list is closed
    // here after them; without that, whileOpen would wait out its two seconds and return false.
    void open(const std::function<void()> &inside) {
        EXPECT_TRUE(whileOpen(menu, window.mapToGlobal(QPoint(10, 10)), [&] {
            inside();
            menu.ClosePopup();
        }));
    }
    // Fetched again for each check, because hovering, clicking and scrolling change the picture
    // while the list is open.
    const QImage &image() { return menu.Panel().Image(); }
    // Declared before the menu, which takes its address when constructed; members are destroyed in
    // reverse order, so the menu goes before its window.
    QWidget window;
    TVelmoraPopupMenu menu{&window};
};

} // namespace

// Three 30-pixel items and 5 pixels of bottom padding make a height of 95, so y 92 shows the
// container. Item pixels are read near the right edge, where the fill is expected and not the
// caption.
TEST(ListMenuPaint, ItemsShowTheStyleOfTheirStateOverTheContainer) {
    PaintedList l;
    addItems(l.menu.Menus(), 3);
    l.menu.Menus().Items(2)->SetEnabled(false);
    l.menu.MenuOptions().ContainerOptions().Padding().SetBottom(5);
    l.open([&] {
        TVelmoraMenuPanel &p = l.menu.Panel();
        EXPECT_EQ(p.size(), QSize(100, 95));
        EXPECT_EQ(at(l.image(), 50, 92), Qt::yellow);
        EXPECT_EQ(at(l.image(), 95, 5), Qt::red);
        EXPECT_EQ(at(l.image(), 95, 65), QColor(128, 128, 128));
        mouseMove(&p, QPoint(95, 5));
        EXPECT_EQ(at(l.image(), 95, 5), Qt::green);
        mouseMove(&p, QPoint(95, 35));
        click(&p, QPoint(95, 35));
        // Item 0 loses its hover colour once the pointer has moved on. Item 1 is hovered and
        // selected at the same time, and the selected style wins.
        EXPECT_EQ(at(l.image(), 95, 5), Qt::red);
        EXPECT_EQ(at(l.image(), 95, 35), Qt::blue);
    });
}

// Area 100 - 10 = 90, items at 0, 40 and 80. The third would reach y 120 and cover the padding in
// rows 90..99, so the padding has to be painted after the items; painted before them, y 95 would
// be red.
TEST(ListMenuPaint, ThePaddingIsFilledAgainOverAnItemThatSpillsIntoIt) {
    PaintedList l;
    l.menu.SetAutoHeight(false);
    l.menu.SetHeight(100);
    l.menu.MenuOptions().SetSize(40);
    l.menu.MenuOptions().ContainerOptions().Padding().SetBottom(10);
    addItems(l.menu.Menus(), 4); // the third starts at 80 in a 90-pixel area
    l.open([&] {
        EXPECT_EQ(at(l.image(), 95, 85), Qt::red);
        EXPECT_EQ(at(l.image(), 95, 95), Qt::yellow);
    });
}

TEST(ListMenuPaint, IconsAndCaptionsAreDrawnInTheirRectangles) {
    PaintedList l;
    TMenuStyle &normal = l.menu.MenuOptions().Styles().NormalStyle();
    normal.IconOptions().SetVisible(true);
    normal.IconOptions().SetWidth(20);
    normal.IconOptions().SetHeight(20);
    normal.IconOptions().SetVertAlign(vaCenter);
    normal.CaptionOptions().SetFontColor(clBlack);
    addItems(l.menu.Menus(), 1);
    TVelmoraMenuItem *item = l.menu.Menus().Items(0);
    item->SetCaption(QStringLiteral("MMMM"));
    // Set after the item was added: the item's own style has no picture and
    // takes the list's.
    normal.IconOptions().SetPicture(solid(20, 20, Qt::blue));
    l.open([&] {
        // The 20-pixel icon is centred in the 30-pixel item, so it starts at y 5.
        EXPECT_EQ(item->IconRect(), QRect(0, 5, 20, 20));
        EXPECT_EQ(at(l.image(), 10, 15), Qt::blue);
        const QRect caption = item->CaptionRect();
        // Counts glyph pixels: black has a low red component and the fill has 255. The count stays
        // inside the caption rectangle because the blue icon has a low red component too. Glyph
        // shapes depend on the font, hence a loose minimum instead of an exact number.
        int dark = 0;
        for (int x = caption.x(); x < caption.x() + caption.width(); ++x)
            for (int y = caption.y(); y < caption.y() + caption.height(); ++y)
                dark += at(l.image(), x, y).red() < 100;
        EXPECT_GT(dark, 10);
        EXPECT_EQ(at(l.image(), 10, 2), Qt::red); // above the icon: the style's fill
    });
}

// The handler gets the item's rectangle in panel coordinates. It whitens just the left half, so
// the red on the right shows that the item's normal drawing still took place underneath.
TEST(ListMenuPaint, AnItemPaintHandlerDrawsLastInTheItemRectangle) {
    PaintedList l;
    addItems(l.menu.Menus(), 2);
    QRect painted;
    l.menu.Menus().Items(1)->OnPaint = [&](TVelmoraMenuItem *, QPainter &canvas, const QRect &r) {
        painted = r;
        canvas.fillRect(r.adjusted(0, 0, -50, 0), Qt::white);
    };
    l.open([&] {
        EXPECT_EQ(painted, QRect(0, 30, 100, 30));
        EXPECT_EQ(at(l.image(), 10, 40), Qt::white);
        EXPECT_EQ(at(l.image(), 90, 40), Qt::red);
    });
}

// Ten 30-pixel items need 300 pixels and the list has 100. At the start it can't scroll back, so
// the first button is drawn disabled and the last one normal. Scrolling forward once makes the
// first button usable.
TEST(ListMenuPaint, AScrollButtonThatCannotScrollShowsTheDisabledStyle) {
    PaintedList l;
    l.menu.SetAutoHeight(false);
    l.menu.SetHeight(100);
    TScrollBarOptions &sb = l.menu.ScrollBarOptions();
    sb.SetVisible(true);
    sb.NormalStyle().FirstScrollButton().SetColor(blue);
    sb.NormalStyle().LastScrollButton().SetColor(blue);
    sb.FocusedStyle().LastScrollButton().SetColor(green);
    sb.DisableStyle().FirstScrollButton().SetColor(grey);
    sb.DisableStyle().LastScrollButton().SetColor(grey);
    addItems(l.menu.Menus(), 10);
    l.open([&] {
        TVelmoraMenuPanel &p = l.menu.Panel();
        // Taken once before the click, as the buttons stay in place while the items scroll.
        const QPoint first = p.FirstButtonRect().center(), last = p.LastButtonRect().center();
        EXPECT_EQ(at(l.image(), first.x(), first.y()), QColor(128, 128, 128));
        EXPECT_EQ(at(l.image(), last.x(), last.y()), Qt::blue);
        mouseMove(&p, last);
        EXPECT_EQ(at(l.image(), last.x(), last.y()), Qt::green);
        click(&p, last);
        EXPECT_EQ(at(l.image(), first.x(), first.y()), Qt::blue);
    });
}
