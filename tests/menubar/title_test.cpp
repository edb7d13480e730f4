// Title text on the pixels of an image: blank titles, indentation, the
// vertical layouts and the accelerator mark.
#include "menutest.h"

#include <QPainter>

using namespace paramset::menubar;

namespace {

// The ink of a title drawn black on white in a 200 x 40 rectangle.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
    bool none() const { return left < 0; }
};

Ink inkOf(const QImage &image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 128)
                continue;
            if (ink.none() || x < ink.left)
                ink.left = x;
            ink.right = std::max(ink.right, x);
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

Ink draw(const QString &text, const std::function<void(TMenuTitle &)> &setup = {}) {
    TMenuTitle title;
    title.Font().SetColor(clBlack);
    title.Font().SetSize(12);
    if (setup)
        setup(title);
    QImage image = menutest::canvas(200, 40);
    {
        QPainter painter(&image);
        title.PaintText(painter, {0, 0, 200, 40}, text);
    }
    return inkOf(image);
}

TEST(TitleText, ABlankTitleDrawsNothingAndLeadingSpacesIndent) {
    EXPECT_TRUE(draw(QStringLiteral("     ")).none());
    EXPECT_TRUE(draw(QString()).none());
    const Ink plain = draw(QStringLiteral("Menu"));
    const Ink indented = draw(QStringLiteral("     Menu"));
    ASSERT_FALSE(plain.none());
    EXPECT_GT(indented.left, plain.left + 10);
    EXPECT_NEAR(indented.right - indented.left, plain.right - plain.left, 1);
}

TEST(TitleText, LayoutPlacesTheTextAtTheTopTheMiddleOrTheBottom) {
    const Ink top = draw(QStringLiteral("Menu"), [](TMenuTitle &t) { t.SetLayout(tlTop); });
    const Ink middle = draw(QStringLiteral("Menu"), [](TMenuTitle &t) { t.SetLayout(tlCenter); });
    const Ink bottom = draw(QStringLiteral("Menu"), [](TMenuTitle &t) { t.SetLayout(tlBottom); });
    EXPECT_LT(top.top, 8);
    EXPECT_GT(bottom.bottom, 32);
    EXPECT_LT(top.top, middle.top);
    EXPECT_LT(middle.top, bottom.top);
    // Centred: the space above and below the line differ by a pixel or so.
    const int height = bottom.top - top.top; // what the line leaves free
    EXPECT_NEAR(middle.top - top.top, height / 2, 2);
}

// Title heights are kept for the whole process: a height measured for one
// font, width or wrapping must not place a title that differs in any of them.
// Each is painted after the others and must lie where the toolkit's own
// vertical centring puts the same text.
TEST(TitleText, AKeptHeightPlacesOnlyTheTitleItWasMeasuredFor) {
    struct Case {
        int size, width;
        bool wrap;
    };
    const Case cases[] = {{12, 200, false}, {24, 200, false}, {12, 60, true},
                          {12, 200, true},  {12, 60, false},  {12, 200, false}};
    const QString text = QStringLiteral("菜单 Menu Title");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size << " pt in " << c.width << (c.wrap ? " wrapped" : ""));
        TMenuTitle title;
        title.Font().SetColor(clBlack);
        title.Font().SetSize(c.size);
        title.SetWordWrap(c.wrap);
        title.SetLayout(tlCenter);
        QImage ours = menutest::canvas(c.width, 100), theirs = ours;
        {
            QPainter painter(&ours);
            title.PaintText(painter, {0, 0, c.width, 100}, text);
        }
        {
            QPainter painter(&theirs);
            painter.setFont(title.Font().font());
            painter.drawText(QRect(0, 0, c.width, 100),
                             Qt::AlignLeft | Qt::AlignVCenter |
                                 (c.wrap ? Qt::TextWordWrap : Qt::TextSingleLine),
                             text);
        }
        const Ink mine = inkOf(ours), expected = inkOf(theirs);
        ASSERT_FALSE(expected.none());
        EXPECT_NEAR(mine.top, expected.top, 1);
        EXPECT_NEAR(mine.bottom, expected.bottom, 1);
    }
}

TEST(TitleText, AlignmentMovesTheTextAcross) {
    const Ink left = draw(QStringLiteral("Menu"));
    const Ink right =
        draw(QStringLiteral("Menu"), [](TMenuTitle &t) { t.SetAlignment(taRightJustify); });
    const Ink centre =
        draw(QStringLiteral("Menu"), [](TMenuTitle &t) { t.SetAlignment(taCenter); });
    EXPECT_LT(left.left, 3);
    EXPECT_GT(right.right, 195);
    EXPECT_NEAR((centre.left + centre.right) / 2, 100, 3);
}

TEST(TitleText, AnAmpersandMarksTheAcceleratorUnlessSwitchedOff) {
    const Ink marked = draw(QStringLiteral("&File"));
    const Ink printed =
        draw(QStringLiteral("&File"), [](TMenuTitle &t) { t.SetShowAccelChar(false); });
    const Ink bare = draw(QStringLiteral("File"));
    EXPECT_GT(printed.right - printed.left, marked.right - marked.left + 6); // "&" is drawn
    EXPECT_NEAR(marked.right - marked.left, bare.right - bare.left, 4);
    EXPECT_GT(marked.bottom, bare.bottom); // the underline
}

// A title painted once is painted again from what was kept: the next paint
// of the same text must still take its own colour, place and scale.
TEST(TitleText, PaintedAgainItTakesItsOwnColourPlaceAndScale) {
    const TTitlePictureUse keep; // as a living menu control does
    TMenuTitle title;
    title.Font().SetSize(12);
    const auto paint = [&](TColor colour, const TRect &r, qreal scale) {
        title.Font().SetColor(colour);
        QImage image = menutest::canvas(400, 80);
        QPainter painter(&image);
        painter.scale(scale, scale);
        title.PaintText(painter, r, QStringLiteral("菜单 Menu"));
        painter.end();
        return image;
    };
    // The ink's horizontal extent, and whether any of it is red.
    const auto ink = [](const QImage &image, int &left, int &right, bool &red) {
        left = right = -1;
        red = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (qGray(c.rgb()) > 200)
                    continue;
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
                red = red || (c.red() > 150 && c.green() < 100);
            }
    };
    int left = 0, right = 0, leftAgain = 0, rightAgain = 0;
    bool red = false;
    paint(clBlack, {0, 0, 200, 40}, 1); // a title is kept from its second paint
    ink(paint(clBlack, {0, 0, 200, 40}, 1), left, right, red);
    ASSERT_GE(left, 0);
    EXPECT_FALSE(red);
    ink(paint(RGB(255, 0, 0), {0, 0, 200, 40}, 1), leftAgain, rightAgain, red);
    EXPECT_TRUE(red);
    EXPECT_EQ(leftAgain, left);
    ink(paint(clBlack, {120, 10, 320, 50}, 1), leftAgain, rightAgain, red);
    EXPECT_EQ(leftAgain, left + 120);
    EXPECT_EQ(rightAgain, right + 120);
    ink(paint(clBlack, {0, 0, 200, 40}, 2), leftAgain, rightAgain, red);
    EXPECT_GT(rightAgain - leftAgain, (right - left) * 3 / 2);
}

// Kept pictures serve only while a menu control lives, from a title's second
// paint on; otherwise the title is drawn directly. Both ways, and the paint
// from a kept picture, give the same pixels.
TEST(TitleText, AKeptPictureGivesThePixelsOfTheDirectDrawing) {
    TMenuTitle title;
    title.Font().SetColor(clBlack);
    title.Font().SetSize(12);
    title.SetLayout(tlCenter);
    title.SetAlignment(taCenter);
    const auto paint = [&] {
        QImage image = menutest::canvas(200, 40);
        QPainter painter(&image);
        title.PaintText(painter, {10, 5, 190, 35}, QStringLiteral("频道 &Channel"));
        painter.end();
        return image;
    };
    const QImage direct = paint();
    QImage first, made, reused;
    {
        const TTitlePictureUse keep;
        first = paint();
        made = paint();
        reused = paint();
    }
    EXPECT_EQ(first, direct);
    EXPECT_EQ(made, direct);
    EXPECT_EQ(reused, direct);
    EXPECT_EQ(paint(), direct); // the last use gone, drawn directly again
    EXPECT_NE(direct, menutest::canvas(200, 40));
}

} // namespace
