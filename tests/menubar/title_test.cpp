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

TEST(TitleText, AlignmentMovesTheTextAcross) {
    const Ink left = draw(QStringLiteral("Menu"));
    const Ink right =
        draw(QStringLiteral("Menu"), [](TMenuTitle &t) { t.SetAlignment(taRightJustify); });
    const Ink centre = draw(QStringLiteral("Menu"), [](TMenuTitle &t) { t.SetAlignment(taCenter); });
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

} // namespace
