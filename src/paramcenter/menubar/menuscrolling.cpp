// Scrolling a collection from the wheel and the keyboard: the same slider
// positions the bar's arrows and drags give.
#include "paramcenter/menubar/vmmenus.h"

#include <algorithm>
#include <cmath>

namespace paramset::menubar {

// Returns true only when the slider really moved; the wheel handler uses this to decide whether
// the event was consumed. From position 3, two steps with an increment of 2 lead to 7, cut to
// scrollMax_.
bool TVmMenus::ScrollSteps(int steps) {
    if (!AnyBarShown() || steps == 0)
        return false;
    // The slider range is known once the bar has been measured.
    if (scrollMax_ == 0 && !UpdateScrollBarGeometry())
        return false;
    const TScrollBar &bar = vertShown_ ? static_cast<const TScrollBar &>(container_.VertScrollBar())
                                       : container_.HorzScrollBar();
    const int position = std::clamp(scrollPosition_ + steps * std::max(bar.Increment(), 1), 0,
                                    std::max(scrollMax_, 0));
    if (position == scrollPosition_)
        return false;
    scrollPosition_ = position;
    Changed(false);
    return true;
}

// Works on the rectangles of the last layout, which already include the present scrolling, and
// looks for the smallest move that shows the item.
void TVmMenus::ScrollIntoView(const TVmMenuItem *item) {
    if (!item || !item->Visible() || !AnyBarShown())
        return;
    const TMenuItemAlign a = container_.ItemAlign();
    // Rows and columns that grow from their far end keep the bar's own
    // scrolling only.
    if (a != miaTop && a != miaLeft)
        return;
    if (scrollMax_ == 0 && !UpdateScrollBarGeometry())
        return;
    if (scrollRatio_ <= 0)
        return;
    const bool column = a == miaTop;
    const TRect &b = item->BoundsRect();
    const int itemStart = column ? b.Top : b.Left;
    const int itemEnd = column ? b.Bottom : b.Right;
    const int viewStart = column ? viewRect_.Top : viewRect_.Left;
    const int viewEnd = column ? viewRect_.Bottom : viewRect_.Right;
    const int view = viewEnd - viewStart;
    const int content = column ? usedRect_.Height() : usedRect_.Width();
    // The last slider position stands for the exact end of the content, since multiplying by the
    // ratio could fall short of it through rounding.
    const int offset = scrollPosition_ == scrollMax_ ? std::max(content - view, 0)
                                                     : int(scrollPosition_ * scrollRatio_);
    int target = offset;
    // An item longer than the view is aligned by its start, because both ends cannot be shown.
    if (itemStart < viewStart || itemEnd - itemStart > view)
        target = offset - (viewStart - itemStart);
    else if (itemEnd > viewEnd)
        target = offset + (itemEnd - viewEnd);
    if (target == offset)
        return;
    int position;
    // Rounding goes in the direction of travel so that the item is not left cut off. With a ratio
    // of 8, a forward target of 65 gives position 9 and offset 72; position 8 would stop at 64,
    // one short.
    if (target >= content - view)
        position = scrollMax_;
    else if (target > offset)
        position = int(std::ceil(target / scrollRatio_));
    else
        position = int(std::floor(target / scrollRatio_));
    position = std::clamp(position, 0, std::max(scrollMax_, 0));
    if (position == scrollPosition_)
        return;
    scrollPosition_ = position;
    Changed(false);
}

} // namespace paramset::menubar
