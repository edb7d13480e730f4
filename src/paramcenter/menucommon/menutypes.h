// menutypes.h: the plain types both menu controls use: sizes, the shared
// enumerations, sets of sides and rectangles given by their four edges.
#pragma once

#include <QRect>

#include <climits>

namespace paramset::menucommon {

// Sizes and margins: 0 to 2147483647; a negative value is stored as 0.
using TUISize = int;
constexpr TUISize clampUISize(int value) { return value < 0 ? 0 : value; }
static_assert(INT_MAX == 2147483647);

enum THorzAlign { haLeft, haCenter, haRight };
enum TVertAlign { vaTop, vaCenter, vaBottom };
enum TStretchEffect { seNone, seStretchX, seStretchY, seStretchAll, seStretchProportional };
enum TRepeatEffect { reNone, reRepeatX, reRepeatY, reRepeatAll };
enum TGlyphLayout { glGlyphLeft, glGlyphRight, glGlyphTop, glGlyphBottom };
enum TMenuItemAlign { miaTop, miaBottom, miaLeft, miaRight };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

inline bool isColumn(TMenuItemAlign a) { return a == miaTop || a == miaBottom; }

enum TSide { sdLeft, sdTop, sdRight, sdBottom };

// A set of sides.
class TSides {
public:
    constexpr TSides() = default;
    constexpr TSides(TSide side) : bits_(bit(side)) {}
    static constexpr TSides all() { return TSides(0xF); }
    static constexpr TSides none() { return {}; }
    static constexpr TSides only(TSide side) { return TSides(side); }
    constexpr bool has(TSide side) const { return (bits_ & bit(side)) != 0; }
    constexpr bool hasAll(TSides sides) const { return (bits_ & sides.bits_) == sides.bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    void set(TSide side, bool on) { bits_ = on ? bits_ | bit(side) : bits_ & ~bit(side); }
    friend constexpr TSides operator|(TSides a, TSides b) { return TSides(a.bits_ | b.bits_); }
    friend constexpr bool operator==(TSides, TSides) = default;

private:
    constexpr explicit TSides(unsigned bits) : bits_(bits) {}
    static constexpr unsigned bit(TSide side) { return 1u << static_cast<unsigned>(side); }
    unsigned bits_ = 0;
};

constexpr TSides operator|(TSide a, TSide b) { return TSides(a) | TSides(b); }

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

// A rectangle from its four edges, right and bottom exclusive; empty (at the
// left and top edges) when an edge passes the opposite one.
inline QRect edgesRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0);
}

} // namespace paramset::menucommon
