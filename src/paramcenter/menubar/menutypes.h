// menutypes.h: the plain types the menu bar's options and layout share:
// rectangles in the left-top-right-bottom form the layout rules are written
// in, the platform colour values the stored styles use, and the enumerations.
#pragma once

#include "platform/colourvalues.h"

#include <QColor>
#include <QRect>

#include <cstdint>

namespace paramset::menubar {

using TUISize = int; // 0 and up; used as given, never validated

// Right and Bottom are exclusive, so Width is Right - Left. A rectangle whose
// right edge is left of its left edge (or bottom above top) is empty.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // Edges inclusive, as the hit tests want them.
    bool ContainsInclusive(int x, int y) const {
        return Left <= x && x <= Right && Top <= y && y <= Bottom;
    }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect fromQRect(const QRect &r) {
        return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    friend bool operator==(const TRect &, const TRect &) = default;
};

// The platform colour values and RGB() (platform/colourvalues.h).
using namespace platform::colours;

TColor fromQColor(const QColor &color);
// System colours come from the application's palette (platform/systemcolour.h).
QColor toQColor(TColor color);

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
struct TSides {
    bool left = true, top = true, right = true, bottom = true;
    static TSides all() { return {}; }
    static TSides none() { return {false, false, false, false}; }
    static TSides only(TSide side) {
        TSides s = none();
        s.set(side, true);
        return s;
    }
    bool has(TSide side) const {
        return side == sdLeft ? left : side == sdTop ? top : side == sdRight ? right : bottom;
    }
    void set(TSide side, bool on) {
        (side == sdLeft ? left : side == sdTop ? top : side == sdRight ? right : bottom) = on;
    }
    bool empty() const { return !left && !top && !right && !bottom; }
    friend bool operator==(const TSides &, const TSides &) = default;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
Qt::PenStyle toQtPenStyle(TPenStyle style);

enum THorzAlign { haLeft, haCenter, haRight };
enum TVertAlign { vaTop, vaCenter, vaBottom };
enum TStretchEffect { seNone, seStretchX, seStretchY, seStretchAll, seStretchProportional };
enum TRepeatEffect { reNone, reRepeatX, reRepeatY, reRepeatAll };
enum TGlyphLayout { glGlyphLeft, glGlyphRight, glGlyphTop, glGlyphBottom };
enum TMenuItemAlign { miaTop, miaBottom, miaLeft, miaRight };
enum TDisplayStyle { dsExpand, dsPopup };
enum TPopupPosion {
    ppUpLeft,
    ppUpRight,
    ppDownLeft,
    ppDownRight,
    ppLeftUp,
    ppLeftDown,
    ppRightUp,
    ppRightDown
};
enum TOverflowStyle { osNone, osScroll, osWrap };
enum TDividerPosion { dpBegin, dpEnd };
enum THorzScrollBarPosition { hpTop, hpBottom };
enum TVertScrollBarPosition { vpLeft, vpRight };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollBarState { sbNormal, sbFocused, sbDisable, sbDown };
enum TMenuItemState { msNormal, msDisable, msFocused, msSelected, msExpanded };
// Where the control sits in its parent; decides which way auto sizing may act.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

inline bool isColumn(TMenuItemAlign a) { return a == miaTop || a == miaBottom; }

} // namespace paramset::menubar
