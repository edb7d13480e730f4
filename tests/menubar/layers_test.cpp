// The option layers: defaults, change reports that climb the tree, copying
// with one report, and painting checked on the pixels of an image.
#include "menutest.h"

#include <QPainter>

using namespace paramset::menubar;

namespace {

QColor red() { return QColor(255, 0, 0); }

// The handler holds `counter` by reference, so the variable must live as long as changes can be
// reported. The return value is a copy taken before any later report; the tests read the variable
// itself.
int countChanges(TPersistentSet &set, int &counter) {
    set.SetOnChange([&counter] { ++counter; });
    return counter;
}

TEST(Options, DefaultsOfTheFiveStylesAndTheContainer) {
    TMenuStyles styles;
    const struct {
        TMenuStyle *style;
        TColor color;
    } cases[] = {{&styles.NormalStyle(), clMenu},
                 {&styles.DisableStyle(), clBtnFace},
                 {&styles.FocusedStyle(), clGradientInactiveCaption},
                 {&styles.SelectedStyle(), clGradientActiveCaption},
                 {&styles.ExpandedStyle(), clGradientActiveCaption}};
    // The five styles differ by default in their colour; the other values checked here are the
    // same for all of them.
    for (const auto &c : cases) {
        EXPECT_EQ(c.style->Color(), c.color);
        EXPECT_EQ(c.style->Border().Width(), 1);
        EXPECT_EQ(c.style->Size(), 48);
        EXPECT_TRUE(c.style->Title().Transparent());
        EXPECT_EQ(c.style->Icon().Size(), 32);
        EXPECT_EQ(c.style->SubMenuSign().Size(), 8);
        EXPECT_EQ(c.style->SubMenuSign().Border().Width(), 1);
    }
    TMenuContainer k;
    EXPECT_EQ(k.Width(), 200);
    EXPECT_EQ(k.Height(), 100);
    EXPECT_EQ(k.ItemAlign(), miaTop);
    EXPECT_EQ(k.DisplayStyle(), dsExpand);
    EXPECT_TRUE(k.AutoPopup());
    EXPECT_EQ(k.PopupPosion(), ppRightDown);
    EXPECT_EQ(k.VertScrollBar().Size(), 20);
    EXPECT_EQ(k.VertScrollBar().State(), sbDisable);
    EXPECT_FALSE(k.VertScrollBar().Visible());
    EXPECT_EQ(k.VertScrollBar().Increment(), 8);
    EXPECT_EQ(k.Divider().Size(), 16);
    EXPECT_EQ(k.Divider().DividerPosion(), dpEnd);
    EXPECT_EQ(k.VertScrollBar().NormalStyle().Slider().Color(), clScrollBar);
    EXPECT_EQ(k.VertScrollBar().NormalStyle().FirstArrow().Color(), cl3DDkShadow);
}

TEST(Options, AChangeAnywhereClimbsToTheTopOnceAndOnlyWhenTheValueChanges) {
    TMenuStyles styles;
    int changes = 0;
    countChanges(styles, changes);
    // Three changes at different depths, a font inside a title, a picture inside an icon and a
    // margin of the style itself. Each must arrive at the top as a single report, not one for
    // every layer it passes.
    styles.FocusedStyle().Title().Font().SetColor(clWhite);
    styles.SelectedStyle().Icon().IconImage().SetStretchEffect(seStretchAll);
    styles.NormalStyle().Margins().SetLeft(3);
    EXPECT_EQ(changes, 3);
    styles.NormalStyle().Margins().SetLeft(3);
    EXPECT_EQ(changes, 3);
    TMenuContainer k;
    int containerChanges = 0;
    countChanges(k, containerChanges);
    k.VertScrollBar().DownStyle().Slider().Border().SetWidth(4);
    k.Constraints().SetMaxWidth(10);
    // Stored without a report: read when the layout next runs.
    k.SetPopupPosion(ppUpLeft);
    k.SetAutoPopup(false);
    k.VertScrollBar().SetIncrement(3);
    k.HorzScrollBar().SetScrollBarPosition(hpTop);
    // The two are the slider border's width and the greatest width; the four values set after them
    // add nothing.
    EXPECT_EQ(containerChanges, 2);
}

TEST(Options, CopyingStylesIntoAnItemReportsOnce) {
    TMenuControl control;
    control.Menus().Add();
    int reports = 0;
    // Set after the item is added, so that adding it is not counted.
    control.Menus().SetChangeHandler([&](TVmMenus *, bool) { ++reports; });
    TMenuStyles source;
    // Changes three values in each style, so a copy that reported value by value would give many
    // reports where one is expected.
    source.ForEachStyle([](TMenuStyle &s) {
        s.SetSize(81);
        s.Title().Font().SetSize(14);
        s.Icon().IconImage().SetHorzAlign(haCenter);
    });
    control.Menus().Items(0)->SetStyles(source);
    EXPECT_EQ(reports, 1);
    // One look is enough to read back, as the source was given the same values in all of them.
    const TMenuStyle &copy = control.Menus().Items(0)->Styles().ForState(msFocused);
    EXPECT_EQ(copy.Size(), 81);
    EXPECT_EQ(copy.Title().Font().Size(), 14);
    EXPECT_EQ(copy.Icon().IconImage().HorzAlign(), haCenter);
}

TEST(Options, CopyingBetweenClassesTakesWhatTheyShare) {
    TMenuIcon icon;
    icon.SetColor(RGB(1, 2, 3));
    icon.SetSize(12);
    icon.SetVisible(false);
    TSubMenuSign sign;
    // The two classes differ, so the copy stops at the part they have in common. Between two
    // signs, further down, Visible is copied as well.
    sign.Assign(icon);
    EXPECT_EQ(sign.Color(), RGB(1, 2, 3)); // shared: the graphic container
    EXPECT_EQ(sign.Size(), 12);
    EXPECT_TRUE(sign.Visible()); // the icon's Visible is not a sign's
    TSubMenuSign other;
    other.SetVisible(false);
    sign.Assign(other);
    EXPECT_FALSE(sign.Visible());
}

TEST(Options, NewItemsInheritTheCollectionsStylesAndContainer) {
    TMenuControl control;
    TVmMenus &menus = control.Menus();
    // Set before the first Add, because a new item takes over the collection's styles and
    // container as they are at that moment.
    menus.DefaultStyles().NormalStyle().SetSize(33);
    menus.MenuContainer().SetDisplayStyle(dsPopup);
    TVmMenuItem *inherits = menus.Add();
    EXPECT_EQ(inherits->Styles().NormalStyle().Size(), 33);
    // The values go on into the new item's own sub-menu collection, and from there into an item
    // added to it, so a whole tree takes the look of its root.
    EXPECT_EQ(inherits->SubMenus().DefaultStyles().NormalStyle().Size(), 33);
    EXPECT_EQ(inherits->SubMenus().MenuContainer().DisplayStyle(), dsPopup);
    EXPECT_EQ(inherits->SubMenus().Add()->Styles().NormalStyle().Size(), 33);
    // With both switched off, the next item gets the built-in defaults again: size 48 and
    // dsExpand, not 33 and dsPopup.
    menus.DefaultStyles().SetHereditary(false);
    menus.MenuContainer().SetHereditary(false);
    TVmMenuItem *plain = menus.Add();
    EXPECT_EQ(plain->Styles().NormalStyle().Size(), 48);
    EXPECT_EQ(plain->SubMenus().MenuContainer().DisplayStyle(), dsExpand);
}

// The disabled and expanded looks are made on first use, yet with the font
// the item's other styles were made with, read or copied alike.
TEST(Options, LooksMadeLateTakeTheFontTheirStylesWereMadeWith) {
    const QFont before = QGuiApplication::font();
    // The application font is global to the process. The destructor puts it back however the test
    // is left, so later tests do not run with the larger font.
    struct Restore {
        QFont font;
        ~Restore() { QGuiApplication::setFont(font); }
    } restore{before};
    TMenuStyles early;
    QFont other = before;
    // Seven points larger, so that the two fonts can't compare equal by chance.
    other.setPointSize(before.pointSize() + 7);
    QGuiApplication::setFont(other);
    // Made while the larger font is in force, then copied from `early`, which was made under the
    // first one. The looks still to be made have to take the font of the source, not that of the
    // application or of the target.
    TMenuStyles late;
    late.Assign(early); // neither has made its disabled or expanded look
    TMenuStyles made;
    // Only the expanded look is touched before the copy, so `early` receives one look that was
    // made and one, the disabled, that was not.
    made.ExpandedStyle().SetSize(50);
    early.Assign(made);

    // Const references, so that the looks are read through the const accessors.
    const TMenuStyles &readEarly = early, &readLate = late;
    for (TMenuItemState state : {msDisable, msExpanded}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        // `early` has meanwhile been given the styles of `made`, yet `late` still reads the first
        // font: the earlier copy does not follow its source.
        EXPECT_EQ(readLate.ForState(state).Title().Font().font(), before);
        EXPECT_EQ(readLate.ForState(state).Border().Width(), 1);
    }
    EXPECT_EQ(readLate.ForState(msDisable).Color(), clBtnFace);
    // 50 was set on the look itself and arrives with the copy. The disabled look was never touched
    // in `made`, but has to show the font `made` was built with all the same.
    EXPECT_EQ(readEarly.ForState(msExpanded).Size(), 50);
    EXPECT_EQ(readEarly.ForState(msExpanded).Title().Font().font(), other);
    EXPECT_EQ(readEarly.ForState(msDisable).Title().Font().font(), other);
    EXPECT_EQ(readEarly.NormalStyle().Title().Font().font(), other);
}

// A container makes its scroll bars on first use; made or not, they copy
// and report as bars always there would.
TEST(Options, ContainersCopyAndReportTheirScrollBarsMadeOrNot) {
    TMenuContainer made;
    int reports = 0;
    made.SetOnChange([&] { ++reports; });
    made.VertScrollBar().SetVisible(true);
    // One report, for the value; making the bar on the way adds none.
    EXPECT_EQ(reports, 1);
    made.VertScrollBar().SetIncrement(5);

    TMenuContainer copy;
    copy.Assign(made);
    const TMenuContainer &read = copy;
    EXPECT_TRUE(read.VertScrollBar().Visible());
    EXPECT_EQ(read.VertScrollBar().Increment(), 5);
    // Not touched in the source, so it reads as a bar with the default values.
    EXPECT_FALSE(read.HorzScrollBar().Visible());
    // A source that never made its bars has the defaults.
    copy.Assign(TMenuContainer());
    // The copy had a visible bar with an increment of 5. Copying from a container without bars has
    // to reset those values, not leave them standing.
    EXPECT_FALSE(read.VertScrollBar().Visible());
    EXPECT_EQ(read.VertScrollBar().Increment(), 8);
}

// A style makes its sub-menu sign, and every layer its margins, padding and
// border, on first use; made or not, they read as the defaults, report and
// copy as parts always there would.
TEST(Options, StylesCopyAndReportTheirPartsMadeOrNot) {
    TMenuStyle made;
    // Binding the temporary to a const reference keeps it alive to the end of the test. It is read
    // while none of its parts has been asked for.
    const TMenuStyle &fresh = TMenuStyle();
    EXPECT_EQ(fresh.SubMenuSign().Size(), 8);
    EXPECT_EQ(fresh.SubMenuSign().Color(), clBtnFace);
    EXPECT_TRUE(fresh.SubMenuSign().Visible());
    EXPECT_EQ(fresh.Title().Border().Width(), 0);
    EXPECT_EQ(fresh.Title().Border().Color(), clInactiveBorder);
    int reports = 0;
    made.SetOnChange([&] { ++reports; });
    made.SubMenuSign().SetSize(12);
    made.SubMenuSign().Margins().SetLeft(3);
    made.Title().Border().SetWidth(2);
    made.Title().Padding().SetTop(4);
    // Four setters, four reports, although the sign, its margins and the title's border and
    // padding are all first used here.
    EXPECT_EQ(reports, 4);

    TMenuStyle copy;
    const TMenuStyle &read = copy;
    copy.Assign(made);
    EXPECT_EQ(read.SubMenuSign().Size(), 12);
    EXPECT_EQ(read.SubMenuSign().Margins().Left(), 3);
    EXPECT_EQ(read.Title().Border().Width(), 2);
    EXPECT_EQ(read.Title().Padding().Top(), 4);
    copy.Assign(TMenuStyle());
    // The parts exist in `copy` by now with other values, so each of them has to go back to its
    // default.
    EXPECT_EQ(read.SubMenuSign().Size(), 8);
    EXPECT_EQ(read.SubMenuSign().Margins().Left(), 0);
    EXPECT_EQ(read.Title().Border().Width(), 0);
    EXPECT_EQ(read.Title().Padding().Top(), 0);
}

// ---- painting

TEST(BorderPaint, BandsOnTheListedSidesAndTheInnerRectangle) {
    // `inner` is what Paint returns, the rectangle left inside the bands. A width of 3 on the top
    // moves the top edge from 0 to 3; 2 on all sides takes 2 from each edge. A width of 20 is more
    // than the height of 10, so the edge stops at the bottom and does not pass it.
    const struct {
        int width;
        TSides sides;
        TRect inner;
    } cases[] = {{3, TSides::only(sdTop), {0, 3, 20, 10}},
                 {20, TSides::only(sdTop), {0, 10, 20, 10}}, // empty: top meets bottom
                 {2, TSides::all(), {2, 2, 18, 8}},
                 {0, TSides::all(), {0, 0, 20, 10}}};
    for (const auto &c : cases) {
        TBorder border;
        border.SetWidth(c.width);
        border.SetBorderSides(c.sides);
        border.SetColor(RGB(255, 0, 0));
        QImage image = menutest::canvas(20, 10);
        QPainter painter(&image);
        EXPECT_EQ(border.Paint(painter, {0, 0, 20, 10}), c.inner) << c.width;
        painter.end();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                // ContainsInclusive also counts the right and bottom edges as inside, but those
                // are the first pixels of the band. With 2 on all sides the inner rectangle ends
                // at 18, so column 17 is free and column 18 is painted. An empty inner rectangle
                // means that the band covers everything.
                const bool band = !c.inner.ContainsInclusive(x, y) || x == c.inner.Right ||
                                  y == c.inner.Bottom || c.inner.IsEmpty();
                const bool painted = image.pixelColor(x, y) == red();
                // Without a width nothing may be painted. ASSERT stops at the first wrong pixel,
                // where EXPECT could report all 200 of them.
                if (c.width == 0)
                    ASSERT_FALSE(painted);
                else
                    ASSERT_EQ(painted, band) << c.width << " at " << x << "," << y;
            }
    }
}

TEST(BorderPaint, DottedBordersDrawOnePixelLinesFromTheOuterEdge) {
    TBorder border;
    border.SetWidth(2);
    border.SetStyle(psDash);
    border.SetBorderSides(TSides::only(sdBottom));
    border.SetColor(RGB(255, 0, 0));
    QImage image = menutest::canvas(40, 10);
    QPainter painter(&image);
    // A dashed border takes room as a solid one does: width 2 at the bottom leaves the rectangle
    // ending at 8.
    EXPECT_EQ(border.Paint(painter, {0, 0, 40, 10}), (TRect{0, 0, 40, 8}));
    // Ends the drawing before the pixels are read.
    painter.end();
    // Counts the red pixels in one row of 40. How the dashes fall is left open, so the checks ask
    // for more than 10 in the rows 9 and 8, where the two lines lie, and none in row 7.
    auto redIn = [&](int y) {
        int n = 0;
        for (int x = 0; x < 40; ++x)
            n += image.pixelColor(x, y) == red();
        return n;
    };
    EXPECT_GT(redIn(9), 10);
    EXPECT_LT(redIn(9), 40); // dashed, not solid
    EXPECT_GT(redIn(8), 10);
    EXPECT_EQ(redIn(7), 0);
    TBorder clear;
    clear.SetWidth(3);
    clear.SetStyle(psClear);
    QImage untouched = menutest::canvas(10, 10);
    QPainter p2(&untouched);
    // An invisible border takes no room in spite of its width of 3: the whole rectangle comes
    // back.
    EXPECT_EQ(clear.Paint(p2, {0, 0, 10, 10}), (TRect{0, 0, 10, 10}));
}

TEST(LayerPaint, ATransparentStylePaintsItsBorderAndPictureButNoFill) {
    TMenuStyle style;
    style.SetColor(RGB(0, 0, 255));
    style.Border().SetColor(RGB(255, 0, 0));
    style.Border().SetWidth(1);
    // Inside the border of 1 the picture covers the pixels 1 to 4 each way. So (0, 10) shows the
    // border, (2, 2) the picture and (10, 10) just the fill, or the white canvas where there is
    // none.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    style.BackgroundImage().SetPicture(picture);
    for (bool transparent : {false, true}) {
        style.SetTransparent(transparent);
        QImage image = menutest::canvas(20, 20);
        QPainter painter(&image);
        style.Paint(painter, {0, 0, 20, 20});
        painter.end();
        EXPECT_EQ(image.pixelColor(0, 10), red());
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::green)); // picture at the inner top-left
        EXPECT_EQ(image.pixelColor(10, 10), transparent ? QColor(Qt::white) : QColor(0, 0, 255));
    }
}

// Counts the tiles of a picture whose top-left pixel alone is red: the red
// blobs (a stretched pixel is several), by their top-left corners.
int tiles(const QImage &image) {
    // A place left of or above the image counts as not red. A blob at the very edge therefore
    // still has a top-left corner, and no pixel is read out of range.
    auto isRed = [&](int x, int y) { return x >= 0 && y >= 0 && image.pixelColor(x, y) == red(); };
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += isRed(x, y) && !isRed(x - 1, y) && !isRed(x, y - 1);
    return n;
}

// With a single marked pixel in its corner, every copy drawn can be told from its neighbours.
QImage markedPicture(int w, int h) {
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    picture.setPixelColor(0, 0, red());
    return picture;
}

TEST(PicturePaint, RepeatEffectsGiveTheTileCountsOfTheRectangle) {
    // The rectangle is 100 x 70 and the picture 30 x 30: four copies start across it (0, 30, 60,
    // 90) and three down (0, 30, 60), the last ones cut off. Stretching along an axis makes one
    // copy fill it, so repeating that way adds none: seStretchX with reRepeatX gives 1, and
    // seStretchY with reRepeatAll gives 4 * 1.
    const struct {
        TStretchEffect stretch;
        TRepeatEffect repeat;
        int tiles;
    } cases[] = {{seNone, reRepeatAll, 4 * 3}, {seNone, reRepeatX, 4},
                 {seNone, reRepeatY, 3},       {seNone, reNone, 1},
                 {seStretchX, reRepeatY, 3},   {seStretchX, reRepeatX, 1},
                 {seStretchY, reRepeatX, 4},   {seStretchY, reRepeatAll, 4}};
    for (const auto &c : cases) {
        TBackgroundImage layer;
        layer.SetPicture(markedPicture(30, 30));
        layer.SetStretchEffect(c.stretch);
        layer.SetRepeatEffect(c.repeat);
        QImage image = menutest::canvas(120, 90);
        QPainter painter(&image);
        layer.Paint(painter, {10, 10, 110, 80}); // 100 x 70
        painter.end();
        EXPECT_EQ(tiles(image), c.tiles) << c.stretch << "/" << c.repeat;
        // Nothing spills outside the rectangle.
        EXPECT_EQ(image.pixelColor(115, 85), QColor(Qt::white));
        // The right edge is exclusive, so column 110 is the first one outside. The fourth copy
        // would reach to 130 if it were not cut.
        EXPECT_EQ(image.pixelColor(110, 40), QColor(Qt::white));
    }
}

TEST(PicturePaint, ProportionalStretchKeepsTheAspectAndAligns) {
    TBackgroundImage layer;
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    layer.SetPicture(picture);
    layer.SetStretchEffect(seStretchProportional);
    // The smaller of the two scales is used: 100 / 40 = 2.5 against 100 / 20 = 5 gives 100 x 50.
    // In a height of 30 it is 30 / 20 = 1.5, which gives 60 x 30.
    EXPECT_EQ(layer.PictureBox({0, 0, 100, 100}), QSize(100, 50));
    EXPECT_EQ(layer.PictureBox({0, 0, 100, 30}), QSize(60, 30));
    // The picture is 50 high in 100, so 50 pixels are spare: all below it, 25 on either side, or
    // all above it.
    const struct {
        TVertAlign align;
        int top;
    } cases[] = {{vaTop, 0}, {vaCenter, 25}, {vaBottom, 50}};
    for (const auto &c : cases) {
        layer.SetVertAlign(c.align);
        QImage image = menutest::canvas(100, 100);
        QPainter painter(&image);
        layer.Paint(painter, {0, 0, 100, 100});
        painter.end();
        EXPECT_EQ(image.pixelColor(50, c.top), QColor(Qt::blue)) << c.align;
        EXPECT_EQ(image.pixelColor(50, c.top + 49), QColor(Qt::blue));
        // The rows just outside the picture are checked where the image has them: there is none
        // above a top of 0, and none below when the picture ends at 100.
        if (c.top > 0) {
            EXPECT_EQ(image.pixelColor(50, c.top - 1), QColor(Qt::white));
        }
        if (c.top + 50 < 100) {
            EXPECT_EQ(image.pixelColor(50, c.top + 50), QColor(Qt::white));
        }
    }
}

TEST(PicturePaint, StretchAllCoversTheRectangleAndCentringTruncates) {
    TBackgroundImage layer;
    layer.SetPicture(markedPicture(10, 10));
    layer.SetStretchEffect(seStretchAll);
    QImage image = menutest::canvas(50, 50);
    {
        // The painter lives in a block of its own, so its destructor ends the drawing before the
        // pixels are read.
        QPainter painter(&image);
        layer.Paint(painter, {5, 5, 45, 45});
    }
    // 44 is the last row and column of the rectangle and 45 the first outside it, as its right and
    // bottom edges are exclusive.
    EXPECT_EQ(image.pixelColor(44, 44), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(45, 45), QColor(Qt::white));
    layer.SetStretchEffect(seNone);
    layer.SetHorzAlign(haCenter);
    layer.SetVertAlign(vaCenter);
    QImage centred = menutest::canvas(50, 50);
    {
        QPainter painter(&centred);
        layer.Paint(painter, {0, 0, 25, 25}); // (25 - 10) div 2 = 7
    }
    // Of the 15 spare pixels 7 go before the picture and 8 after it, so its marked corner falls on
    // 7.
    EXPECT_EQ(centred.pixelColor(7, 7), red());
}

TEST(Colours, SystemColoursComeFromThePaletteAndRgbIsLowByteRed) {
    // Red is in the lowest byte and blue in the third, so these three values make 0x00FBEBD9, the
    // reverse of the order in a QRgb.
    EXPECT_EQ(toQColor(RGB(217, 235, 251)), QColor(217, 235, 251));
    EXPECT_EQ(toQColor(0x000000FF), QColor(255, 0, 0));
    // clWindow is the background of a text field or list, which Qt calls Base, not the palette's
    // Window.
    EXPECT_EQ(toQColor(clWindow), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_EQ(toQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(toQtPenStyle(psDashDot), Qt::DashDotLine);
    EXPECT_EQ(toQtPenStyle(psClear), Qt::NoPen);
}

} // namespace
