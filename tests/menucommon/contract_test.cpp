// Both menu controls keep their own option classes on one base: the same
// size rule, the same change reports, the same copying and the same border
// rectangles. One typed test holds each family to that contract.
#include "paramcenter/listmenu/listoptions.h"
#include "paramcenter/listmenu/listpainting.h"
#include "paramcenter/menubar/menubaroptions.h"
#include "qtsupport/application.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace {

namespace mb = paramset::menubar;
namespace lm = paramset::listmenu;
using paramset::menucommon::TSides;

// Gives the typed tests one spelling for calls that the two families name differently, such as
// Border() here and BorderOptions() in ListMenuFamily. Each test body is compiled against both
// structs, so a helper added to one must be added to the other with a matching signature.
struct MenuBarFamily {
    using Margins = mb::TMargins;
    using Style = mb::TMenuStyle;
    static Margins &margins(Style &s) { return s.Margins(); }
    static void setBorder(Style &s, int width, TSides sides) {
        s.Border().SetWidth(width);
        s.Border().SetBorderSides(sides);
    }
    // The menu bar computes with its own TRect; converting on the way in and out lets both
    // families be compared as QRect.
    static QRect inner(const Style &s, const QRect &r) {
        return s.Border().ContentRect(mb::TRect::fromQRect(r)).toQRect();
    }
    static void setColour(Style &s, mb::TColor c) { s.SetColor(c); }
    static mb::TBackgroundImage &background(Style &s) { return s.BackgroundImage(); }
    // A const style can bind only to this overload, so a test that reads through a const reference
    // goes through the const accessor and not the one used for changes.
    static const mb::TBackgroundImage &background(const Style &s) { return s.BackgroundImage(); }
};

struct ListMenuFamily {
    using Margins = lm::TMargins;
    using Style = lm::TMenuStyle;
    static Margins &margins(Style &s) { return s.Margins(); }
    static void setBorder(Style &s, int width, TSides sides) {
        s.BorderOptions().SetWidth(width);
        s.BorderOptions().SetBorderSides(sides);
    }
    // Here the inset comes from a free function of the painting code, not from a method of the
    // border as in MenuBarFamily.
    static QRect inner(const Style &s, const QRect &r) {
        return lm::borderInner(s.BorderOptions(), r);
    }
    static void setColour(Style &s, lm::TColor c) { s.SetColor(c); }
    static lm::TBackgroundImage &background(Style &s) { return s.BackgroundOptions(); }
    static const lm::TBackgroundImage &background(const Style &s) { return s.BackgroundOptions(); }
};

// GoogleTest builds a new fixture for each test, so `reports` starts at 0 every time.
template <typename Family> class MenuOptionContract : public ::testing::Test {
protected:
    // Runs before the test body, so the application object has been asked for before a style or
    // picture is made.
    MenuOptionContract() { qtsupport::application(); }
    // Counts the reports reaching the top of `style`'s tree.
    int reports = 0;
    // The handler captures the fixture. The watched styles are locals of the test bodies and are
    // destroyed before it.
    void watch(typename Family::Style &style) {
        style.SetOnChange([this] { ++reports; });
    }
};

using Families = ::testing::Types<MenuBarFamily, ListMenuFamily>;
// Runs every typed test below once per family, with TypeParam naming the family. The base class
// depends on that type, which is why the bodies must write this->reports and this->watch.
TYPED_TEST_SUITE(MenuOptionContract, Families);

TYPED_TEST(MenuOptionContract, SizesRunFromZeroTo2147483647) {
    typename TypeParam::Margins m;
    const struct {
        int given, kept;
    } cases[] = {{-5, 0}, {INT_MIN, 0}, {0, 0}, {7, 7}, {INT_MAX, 2147483647}};
    for (const auto &c : cases) {
        m.SetLeft(c.given);
        m.SetBottom(c.given);
        EXPECT_EQ(m.Left(), c.kept) << c.given;
        EXPECT_EQ(m.Bottom(), c.kept) << c.given;
    }
    // Each side is limited on its own before the sums are taken. Left -1 and right -3 both become
    // 0, so the horizontal sum is 0 and not -4; top 2 and bottom 4 give 6.
    m.SetAll(-1, 2, -3, 4);
    EXPECT_EQ(m.Horizontal(), 0);
    EXPECT_EQ(m.Vertical(), 6);
}

TYPED_TEST(MenuOptionContract, AChangeAnywhereReportsOnceAtTheTopAndOnlyWhenSomethingChanged) {
    typename TypeParam::Style style;
    this->watch(style);
    TypeParam::margins(style).SetTop(3);
    EXPECT_EQ(this->reports, 1) << "a child reports through its owner";
    TypeParam::margins(style).SetTop(3);
    EXPECT_EQ(this->reports, 1) << "the same value is no change";
    TypeParam::margins(style).SetTop(-1);
    TypeParam::margins(style).SetTop(-2);
    EXPECT_EQ(this->reports, 2) << "-1 and -2 are both stored as 0";

    // Both the style's own colour and a child's margins change inside the bracket, yet EndUpdate
    // sends a single report: the count goes from 2 to 3.
    style.BeginUpdate();
    TypeParam::setColour(style, 0x123456);
    TypeParam::margins(style).SetAll(1, 2, 3, 4);
    EXPECT_EQ(this->reports, 2) << "held while the update is open";
    style.EndUpdate();
    EXPECT_EQ(this->reports, 3);

    // A handler set on the child takes the owner's place.
    int own = 0;
    TypeParam::margins(style).SetOnChange([&own] { ++own; });
    TypeParam::margins(style).SetLeft(9);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(this->reports, 3);
}

TYPED_TEST(MenuOptionContract, AssignCopiesTheWholeTreeWithOneReport) {
    typename TypeParam::Style from, to;
    TypeParam::margins(from).SetAll(1, 2, 3, 4);
    TypeParam::setColour(from, 0x00FF00);
    // A single side is chosen so that the rectangle below shows the side set was copied along with
    // the width.
    TypeParam::setBorder(from, 2, TSides::only(paramset::menucommon::sdTop));
    this->watch(to);
    to.Assign(from);
    EXPECT_EQ(this->reports, 1);
    EXPECT_EQ(TypeParam::margins(to).Left(), 1);
    EXPECT_EQ(TypeParam::margins(to).Bottom(), 4);
    EXPECT_EQ(to.Color(), 0x00FF00u);
    // Width 2 on the top only: the top edge moves from 0 to 2 and the height drops from 10 to 8,
    // while left and width stay.
    EXPECT_EQ(TypeParam::inner(to, QRect(0, 0, 20, 10)), QRect(0, 2, 20, 8));
}

// A style's background picture, margins and border are made when first
// changed; made or not, they read, report and copy as parts always there
// would.
TYPED_TEST(MenuOptionContract, PartsMadeLateReportAndCopyAsAnyPart) {
    typename TypeParam::Style plain, made, copy;
    // Reading through a const reference picks the const background accessor, so the checks on
    // `copy` do not use the one meant for changes.
    const auto &read = std::as_const(copy);
    const QRect box(0, 0, 20, 10);
    EXPECT_TRUE(TypeParam::background(read).Picture().isNull());
    EXPECT_TRUE(TypeParam::background(read).Transparent());
    this->watch(made);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    TypeParam::background(made).SetPicture(picture);
    TypeParam::background(made).SetTransparent(false);
    TypeParam::setBorder(made, 0, TSides::all());
    // The two reports are the picture and the transparency. Width 0 on all sides equals what an
    // untouched border has, so setBorder adds none.
    EXPECT_EQ(this->reports, 2) << "making a part with its defaults changes nothing";
    TypeParam::margins(made).SetLeft(5);
    TypeParam::setBorder(made, 3, TSides::all());
    // Two more reports: the left margin and the border width. The sides are set to the value they
    // already have.
    EXPECT_EQ(this->reports, 4);
    copy.Assign(made);
    EXPECT_EQ(TypeParam::background(read).Picture(), picture);
    EXPECT_FALSE(TypeParam::background(read).Transparent());
    EXPECT_EQ(TypeParam::margins(copy).Left(), 5);
    // Width 3 on all sides takes 6 from each dimension: 20 x 10 becomes 14 x 4 at (3, 3).
    EXPECT_EQ(TypeParam::inner(read, box), QRect(3, 3, 14, 4));
    // A source that never made its parts has the defaults.
    copy.Assign(plain);
    EXPECT_TRUE(TypeParam::background(read).Picture().isNull());
    EXPECT_TRUE(TypeParam::background(read).Transparent());
    EXPECT_EQ(TypeParam::margins(copy).Left(), 0);
    // Compared with the untouched style instead of a fixed rectangle, so the check holds whatever
    // the default border is.
    EXPECT_EQ(TypeParam::inner(read, box), TypeParam::inner(plain, box));
}

TYPED_TEST(MenuOptionContract, ABorderMovesEachListedSideInwardAndStopsAtTheOpposite) {
    using paramset::menucommon::sdBottom;
    using paramset::menucommon::sdLeft;
    using paramset::menucommon::sdTop;
    // Listed sides move and the others stay: width 4 on left and bottom gives x = 4, width 20 - 4
    // = 16 and height 10 - 4 = 6, with the top still at 0.
    const struct {
        int width;
        TSides sides;
        QRect inner;
    } cases[] = {{3, sdTop, QRect(0, 3, 20, 7)},
                 {20, sdTop, QRect(0, 10, 20, 0)}, // empty: the top meets the bottom
                 {2, TSides::all(), QRect(2, 2, 16, 6)},
                 {4, sdLeft | sdBottom, QRect(4, 0, 16, 6)},
                 {0, TSides::all(), QRect(0, 0, 20, 10)}};
    for (const auto &c : cases) {
        typename TypeParam::Style style;
        TypeParam::setBorder(style, c.width, c.sides);
        const QRect inner = TypeParam::inner(style, QRect(0, 0, 20, 10));
        EXPECT_EQ(inner.topLeft(), c.inner.topLeft()) << c.width;
        EXPECT_EQ(inner.size(), c.inner.size()) << c.width;
    }
}

} // namespace
