// stackaxis.h: a list's stacking direction as one axis. The layout rules
// say "the leading edge" and "the trailing edge" of a rectangle; which
// edges those are, and which way the items advance, follow from the
// container's ItemAlign.
#pragma once

#include "paramcenter/menubar/menubargraphics.h"

namespace paramset::menubar {

class TStackAxis {
public:
    explicit TStackAxis(TMenuItemAlign a) : align_(a) {}

    // The edge the first item starts from, and the one items advance toward.
    int &Leading(TRect &r) const { return edge(r, false); }
    int &Trailing(TRect &r) const { return edge(r, true); }
    int Leading(const TRect &r) const { return edge(const_cast<TRect &>(r), false); }
    int Trailing(const TRect &r) const { return edge(const_cast<TRect &>(r), true); }
    // +1 when the items advance toward larger coordinates, -1 otherwise.
    int Step() const { return align_ == miaTop || align_ == miaLeft ? 1 : -1; }
    // miaBottom and miaRight place from the last item back.
    bool FromLast() const { return Step() < 0; }
    // The margin on the trailing side.
    int TrailingMargin(const TMargins &m) const {
        switch (align_) {
        case miaTop: return m.Bottom();
        case miaBottom: return m.Top();
        case miaLeft: return m.Right();
        case miaRight: return m.Left();
        }
        return 0;
    }
    // The two margins, or the border's two widths, along the axis.
    int Margins(const TMargins &m) const { return m.Along(align_); }
    int Borders(const TBorder &b) const { return isColumn(align_) ? b.VertWidth() : b.HorzWidth(); }
    // Moves r along the axis by `by` coordinates.
    void Move(TRect &r, int by) const {
        int &a = edge(r, false), &b = edge(r, true);
        a += by;
        b += by;
    }

private:
    int &edge(TRect &r, bool trailing) const {
        switch (align_) {
        case miaTop: return trailing ? r.Bottom : r.Top;
        case miaBottom: return trailing ? r.Top : r.Bottom;
        case miaLeft: return trailing ? r.Right : r.Left;
        case miaRight: return trailing ? r.Left : r.Right;
        }
        return trailing ? r.Bottom : r.Top;
    }

    TMenuItemAlign align_;
};

} // namespace paramset::menubar
