// Scrolling a list that does not fit: spin buttons and slider geometry,
// the buttons and their auto-repeat, dragging the slider, the track, the
// wheel.
#include "listmenutest.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace paramset::listmenu;
using namespace listmenutest;

namespace {

// A 100 x 100 list of `items` items of 32 pixels with a visible bar.
struct Scrolling {
    // Both automatic sizes are switched off so that the list stays 100 x 100 however many items it
    // holds: two items take 64 pixels and fit, four take 128 and already overflow. A test changes
    // the options it is about after construction, over the ones set here.
    explicit Scrolling(int items, TScrollBarType type = stSpinButton) {
        window.setGeometry(50, 50, 400, 300);
        window.show();
        menu.SetAutoWidth(false);
        menu.SetAutoHeight(false);
        menu.SetWidth(100);
        menu.SetHeight(100);
        menu.ScrollBarOptions().SetVisible(true);
        menu.ScrollBarOptions().SetScrollBarType(type);
        addItems(menu.Menus(), items);
    }
    // Runs `inside` with the list open.
    void open(const std::function<void()> &inside) {
        // `inside` is a callable of its own, so an early return from it, such as a failed ASSERT
        // makes, comes back here and the list is still closed.
        EXPECT_TRUE(whileOpen(menu, window.mapToGlobal(QPoint(10, 10)), [&] {
            inside();
            menu.ClosePopup();
        }));
    }
    TVelmoraMenuPanel &panel() { return menu.Panel(); }
    QWidget window;
    // Declared after the window because it is built with the window's address: members are made in
    // declaration order and destroyed in reverse, so the menu goes first.
    TVelmoraPopupMenu menu{&window};
};

// Waits by running an event loop, so timers keep firing meanwhile; a plain sleep would block the
// thread that has to deliver the auto-repeat.
void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(ListMenuScroll, SpinButtonsTakeAStripAtTheStartOrEndSplitInHalves) {
    // The strip is 20 pixels thick and is cut from the axis along which the items run: from the
    // height for miaTop, leaving 100 x 80, and from the width for miaLeft, leaving 80 x 100. The
    // two buttons then share the strip's long side, 50 pixels each. With spFirst the strip comes
    // first, so the items start 20 pixels down.
    struct Case {
        TMenuItemAlign align;
        TSpinButtonPosition position;
        QRect area, bar, first, last;
    } cases[] = {
        {miaTop, spLast, QRect(0, 0, 100, 80), QRect(0, 80, 100, 20), QRect(0, 80, 50, 20),
         QRect(50, 80, 50, 20)},
        {miaTop, spFirst, QRect(0, 20, 100, 80), QRect(0, 0, 100, 20), QRect(0, 0, 50, 20),
         QRect(50, 0, 50, 20)},
        {miaLeft, spLast, QRect(0, 0, 80, 100), QRect(80, 0, 20, 100), QRect(80, 0, 20, 50),
         QRect(80, 50, 20, 50)},
    };
    for (const Case &c : cases) {
        Scrolling s(10);
        s.menu.MenuOptions().SetAlign(c.align);
        s.menu.ScrollBarOptions().SetSpinButtonPosition(c.position);
        // The list is not opened in this test, so the layout is run by hand, once the options it
        // depends on are set.
        s.panel().LayoutPanel();
        SCOPED_TRACE(testing::Message() << c.align << " " << c.position);
        EXPECT_TRUE(s.panel().ScrollBarShown());
        EXPECT_EQ(s.panel().ItemArea(), c.area);
        EXPECT_EQ(s.panel().ScrollBarRect(), c.bar);
        EXPECT_EQ(s.panel().FirstButtonRect(), c.first);
        EXPECT_EQ(s.panel().LastButtonRect(), c.last);
        EXPECT_EQ(s.menu.Menus().Items(0)->ItemRect().topLeft(), c.area.topLeft());
    }
}

TEST(ListMenuScroll, AnAutoShownBarAppearsOnlyWhenTheItemsDoNotFit) {
    // Two items are 64 pixels and fit in the 100 of the list; ten are 320 and do not.
    for (int items : {2, 10}) {
        Scrolling s(items);
        s.menu.ScrollBarOptions().SetAutoShow(true);
        s.panel().LayoutPanel();
        EXPECT_EQ(s.panel().ScrollBarShown(), items == 10) << items;
    }
}

TEST(ListMenuScroll, ButtonsScrollByTheIncrementAndStopAtEitherEnd) {
    Scrolling s(10); // 320 pixels in an 80-pixel area: offsets 0 to -240
    s.open([&] {
        TVelmoraMenuPanel &p = s.panel();
        const QPoint back = p.FirstButtonRect().center(), forward = p.LastButtonRect().center();
        EXPECT_FALSE(p.CanGoBack());
        click(&p, back); // at the start: nothing
        EXPECT_EQ(p.ScrollOffset(), 0);
        click(&p, forward);
        EXPECT_EQ(p.ScrollOffset(), -8);
        EXPECT_EQ(s.menu.Menus().Items(0)->ItemRect().y(), -8);
        EXPECT_TRUE(p.CanGoBack());
        click(&p, back);
        EXPECT_EQ(p.ScrollOffset(), 0);
        s.menu.ScrollBarOptions().SetIncrement(7);
        // Forty steps of 7 ask for 280 pixels where 240 are left. As 34 steps reach -238, the next
        // one has to be cut to 2 pixels for the offset to end at exactly -240, and the remaining
        // clicks must change nothing.
        for (int i = 0; i < 40; ++i)
            click(&p, forward);
        EXPECT_EQ(p.ScrollOffset(), -240);
        EXPECT_FALSE(p.CanGoForward());
        EXPECT_TRUE(s.menu.IsOpen());
    });
}

TEST(ListMenuScroll, AHeldButtonRepeatsAfterAPauseUntilReleased) {
    Scrolling s(10);
    s.open([&] {
        TVelmoraPopupPanel &p = s.menu.Panel();
        const QPoint forward = p.LastButtonRect().center();
        mousePress(&p, forward);
        EXPECT_EQ(p.ScrollOffset(), 0); // the first step waits
        // Long enough for the pause to pass and at least one repeat to fire. How many fire depends
        // on the machine, so the checks ask just for some movement in whole steps of 8, and the
        // later ones are relative to `held`.
        waitMs(450);
        const int held = p.ScrollOffset();
        EXPECT_LT(held, 0);
        EXPECT_EQ(held % 8, 0);
        mouseRelease(&p, forward); // the click itself is one more step
        EXPECT_EQ(p.ScrollOffset(), held - 8);
        // A repeat timer left running after the release would move the list during this second
        // wait.
        waitMs(250);
        EXPECT_EQ(p.ScrollOffset(), held - 8);
    });
}

TEST(ListMenuScroll, TheWheelScrollsWhenTheBarIsShownAndNotWhileAButtonIsHeld) {
    Scrolling s(10);
    s.open([&] {
        TVelmoraMenuPanel &p = s.panel();
        wheel(&p, QPoint(10, 10), 120); // at the start: nothing
        EXPECT_EQ(p.ScrollOffset(), 0);
        // 120 is one notch of a wheel in Qt's units, and a negative delta turns it towards the
        // user. One notch moves the list by one increment of 8, the same as a click on a button.
        wheel(&p, QPoint(10, 10), -120);
        wheel(&p, QPoint(10, 10), -120);
        EXPECT_EQ(p.ScrollOffset(), -16);
        wheel(&p, QPoint(10, 10), 120);
        EXPECT_EQ(p.ScrollOffset(), -8);
        // The list stands at -8 here, so a turn back would have room to move it to 0; that it
        // stays shows the held button blocks the wheel, not the end of the list.
        mousePress(&p, p.FirstButtonRect().center());
        wheel(&p, QPoint(10, 10), 120);
        EXPECT_EQ(p.ScrollOffset(), -8);
        mouseRelease(&p, QPoint(10, 10)); // released off the button: no click
        EXPECT_EQ(p.ScrollOffset(), -8);
    });
    Scrolling hidden(10);
    hidden.menu.ScrollBarOptions().SetVisible(false);
    // Turned forward from the start, where 320 pixels of items leave plenty to scroll, so the
    // offset of 0 comes from the hidden bar alone.
    hidden.open([&] {
        wheel(&hidden.panel(), QPoint(10, 10), -120);
        EXPECT_EQ(hidden.panel().ScrollOffset(), 0);
    });
}

TEST(ListMenuScroll, TheSliderSpansTheTrackInProportionAndKeepsItsLeastLength) {
    struct Case {
        int items;
        int forwardClicks;
        QRect slider;
    } cases[] = {
        // 128 in 100: slider 60 + 100 - 128 = 32 long, one pixel per pixel
        {4, 0, QRect(82, 20, 15, 32)},
        {4, 10, QRect(82, 48, 15, 32)}, // at the end: the last arrow's top less its length
        // 320 in 100: the least length 20, each slider pixel 5.5 list pixels
        {10, 0, QRect(82, 20, 15, 20)},
        {10, 5, QRect(82, 27, 15, 20)},
        {10, 40, QRect(82, 60, 15, 20)},
    };
    for (const Case &c : cases) {
        Scrolling s(c.items, stSlider);
        // Margins of 2 on the left and 3 on the right narrow the slider from 20 to 15 pixels and
        // put it at x 82. Those at the top and bottom are 0, so the lengths worked out above hold.
        s.menu.ScrollBarOptions().SliderMargins().SetAll(2, 0, 3, 0);
        s.open([&] {
            TVelmoraMenuPanel &p = s.panel();
            EXPECT_EQ(p.ScrollBarRect(), QRect(80, 0, 20, 100));
            EXPECT_EQ(p.ItemArea(), QRect(0, 0, 80, 100));
            EXPECT_EQ(p.FirstButtonRect(), QRect(80, 0, 20, 20));
            EXPECT_EQ(p.LastButtonRect(), QRect(80, 80, 20, 20));
            // What the two 20-pixel arrows leave of the bar's 100.
            EXPECT_EQ(p.TrackRect(), QRect(80, 20, 20, 60));
            // Four items have 28 pixels to scroll, so ten clicks of 8 stop at -28 and the slider
            // at 20 + 28 = 48. With ten items, five clicks give -40, and 40 / 5.5 = 7.27 is cut to
            // 7, hence 27; forty clicks stop at -220, which is 40 slider pixels, hence 60.
            for (int i = 0; i < c.forwardClicks; ++i)
                click(&p, p.LastButtonRect().center());
            SCOPED_TRACE(testing::Message() << c.items << " items, offset " << p.ScrollOffset());
            EXPECT_EQ(p.SliderRect(), c.slider);
        });
    }
}

TEST(ListMenuScroll, AHorizontalListHasItsSliderAlongTheBottomOrTop) {
    for (TSliderPosition position : {spBottom, spTop}) {
        Scrolling s(10, stSlider);
        s.menu.MenuOptions().SetAlign(miaLeft);
        s.menu.ScrollBarOptions().SetSliderPosition(position);
        s.open([&] {
            TVelmoraMenuPanel &p = s.panel();
            // The bar's top edge: below the 80 pixels of the item area, or at 0 with the area
            // pushed down by 20.
            const int y = position == spBottom ? 80 : 0;
            SCOPED_TRACE(position);
            EXPECT_EQ(p.ScrollBarRect(), QRect(0, y, 100, 20));
            EXPECT_EQ(p.ItemArea(), QRect(0, position == spBottom ? 0 : 20, 100, 80));
            EXPECT_EQ(p.FirstButtonRect(), QRect(0, y, 20, 20));
            EXPECT_EQ(p.LastButtonRect(), QRect(80, y, 20, 20));
            // The same sums as for a vertical list, along x: the slider has its least length of 20
            // and starts right after the first arrow.
            EXPECT_EQ(p.SliderRect(), QRect(20, y, 20, 20));
            click(&p, p.LastButtonRect().center());
            EXPECT_EQ(p.ScrollOffset(), -8);
            EXPECT_EQ(s.menu.Menus().Items(0)->ItemRect().x(), -8);
        });
    }
}

TEST(ListMenuScroll, DraggingTheSliderAndPressingTheTrackMoveTheList) {
    Scrolling s(10, stSlider); // ratio 5.5, slider 20 long in a track 20..80
    s.menu.ScrollBarOptions().SetSliderPosition(spLeft);
    s.open([&] {
        TVelmoraMenuPanel &p = s.panel();
        EXPECT_EQ(p.ScrollBarRect(), QRect(0, 0, 20, 100));
        // Pressed 5 pixels into the slider, which lies at 20 to 40. The drag keeps that distance,
        // so moving the pointer by 20 moves the slider by 20, to 40, and the list by 20 * 5.5 =
        // 110.
        mousePress(&p, QPoint(10, 25));
        mouseMove(&p, QPoint(10, 45));
        EXPECT_EQ(p.SliderRect().y(), 40);
        EXPECT_EQ(p.ScrollOffset(), -110);
        // The slider can go no lower than 80 - 20 = 60, which is 40 pixels from its start: 40 *
        // 5.5 = 220, the full scroll range.
        mouseMove(&p, QPoint(10, 400)); // kept within the track
        EXPECT_EQ(p.ScrollOffset(), -220);
        EXPECT_EQ(p.SliderRect().y(), 60);
        mouseRelease(&p, QPoint(10, 400));
        mouseMove(&p, QPoint(10, 30)); // no longer dragging
        EXPECT_EQ(p.ScrollOffset(), -220);
        // The slider is at 60. One press moves it 20 pixels towards the pointer, to 40, and does
        // not bring it under the pointer at 30.
        mousePress(&p, QPoint(10, 30)); // in the track above the slider
        mouseRelease(&p, QPoint(10, 30));
        EXPECT_EQ(p.SliderRect().y(), 40);
        EXPECT_EQ(p.ScrollOffset(), -110);
    });
}

TEST(ListMenuScroll, ChangingTheScrollBarOptionsLaysAnOpenListOutAgain) {
    Scrolling s(10);
    s.menu.ScrollBarOptions().SetVisible(false);
    s.open([&] {
        EXPECT_FALSE(s.panel().ScrollBarShown());
        // No LayoutPanel call follows: the change itself has to lay the open list out, taking the
        // 20-pixel strip from the height of 100.
        s.menu.ScrollBarOptions().SetVisible(true);
        EXPECT_TRUE(s.panel().ScrollBarShown());
        EXPECT_EQ(s.panel().ItemArea().height(), 80);
    });
}
