// A collection of menu items: layout in its stacking direction, painting,
// hover and click, and the scroll bar it shows when its items do not fit.
#include "paramcenter/menubar/vmmenus.h"

#include "paramcenter/menubar/hintwindow.h"
#include "paramcenter/menubar/menucontrol.h"
#include "paramcenter/menubar/popuppanel.h"
#include "paramcenter/menubar/stackaxis.h"
#include "platform/debuglog.h"

#include <QPaintDevice>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <exception>
#include <utility>

namespace paramset::menubar {

namespace {

int axisExtent(const TRect &r, TMenuItemAlign a) { return isColumn(a) ? r.Height() : r.Width(); }

} // namespace

// A root collection has control_ set and parentItem_ null; a sub-list has it the other way round.
// RootCollection and HostControl climb by parentItem_ and stop where it is null.
TVmMenus::TVmMenus(TMenuControl *control) : control_(control) { Init(); }

TVmMenus::TVmMenus(TVmMenuItem *parentItem) : parentItem_(parentItem) { Init(); }

void TVmMenus::Init() {
    // Whatever the container reports goes through Changed, so it is muted while busy_ is set or an
    // update lock is held.
    container_.SetOnChange([this] { ContainerChanged(); });
}

// The callbacks capture this without a guard. That holds because the timers belong to the
// collection and are destroyed with it.
TVmMenus::THintTimers &TVmMenus::HintTimers() {
    if (!hintTimers_) {
        hintTimers_ = std::make_unique<THintTimers>();
        hintTimers_->show.setInterval(400);
        hintTimers_->hide.setInterval(3000);
        QObject::connect(&hintTimers_->show, &QTimer::timeout, [this] { HintShowTimerFired(); });
        QObject::connect(&hintTimers_->hide, &QTimer::timeout, [this] { HintHideTimerFired(); });
    }
    return *hintTimers_;
}

void TVmMenus::StopHintTimers() {
    // Tested here rather than through HintTimers(), which would create the timers just to stop
    // them.
    if (hintTimers_) {
        hintTimers_->show.stop();
        hintTimers_->hide.stop();
    }
}

TVmMenus::~TVmMenus() {
    delete panel_.data();
    // From here on Changed reports nothing, so the owner is not called back about a collection
    // that is going away.
    busy_ = true;
    StopHintTimers();
    // Members are destroyed in reverse order of declaration, so without this line the items would
    // outlive the hint window, the timers and the container. Cleared here, they go while the rest
    // of the collection still exists.
    items_.clear();
}

TVmMenus &TVmMenus::RootCollection() {
    TVmMenus *c = this;
    while (c->parentItem_)
        c = &c->parentItem_->Collection();
    return *c;
}

void TVmMenus::Changed(bool needLayout) {
    // A report made while busy or locked is dropped, not queued. Whoever holds the flag or the
    // lock has to report afterwards, as EndUpdate and Clear do.
    if (busy_ || updateLock_ > 0)
        return;
    if (onChange_)
        onChange_(this, needLayout);
}

// Nested Begin/End pairs report once, at the outermost end, and always with needLayout true, even
// if nothing changed in between.
void TVmMenus::EndUpdate() {
    if (--updateLock_ > 0)
        return;
    // An EndUpdate without a matching BeginUpdate would leave the counter at -1 and make the next
    // BeginUpdate ineffective, so it is put back to 0.
    updateLock_ = 0;
    Changed(true);
}

TDefaultMenuStyles &TVmMenus::DefaultStyles() {
    if (!defaultStyles_)
        defaultStyles_ = std::make_unique<TDefaultMenuStyles>();
    return *defaultStyles_;
}

TVmMenuItem *TVmMenus::Add() {
    auto item = std::make_unique<TVmMenuItem>(*this);
    // Tests the pointer instead of calling DefaultStyles(), which would create the default styles
    // for every collection that gets an item.
    if (defaultStyles_ && defaultStyles_->Hereditary())
        item->Styles().Assign(*defaultStyles_);
    items_.push_back(std::move(item));
    Changed(true);
    // The vector holds owning pointers, so this address stays valid while the list grows, until
    // the item is deleted or the list is cleared.
    return items_.back().get();
}

void TVmMenus::PassOnTo(TVmMenus &subList) const {
    if (defaultStyles_ && defaultStyles_->Hereditary())
        subList.DefaultStyles().Assign(*defaultStyles_);
    if (container_.Hereditary())
        subList.container_.Assign(container_);
}

void TVmMenus::Delete(int index) {
    // An index out of range is ignored and causes no report.
    if (index < 0 || index >= Count())
        return;
    items_.erase(items_.begin() + index);
    Changed(true);
}

void TVmMenus::Clear() {
    // Must come before the items go: the popups are reached through the items' sub-lists.
    HidePopupsExcept(nullptr);
    {
        // The items go without a report each; one report follows.
        const QScopedValueRollback busy(busy_, true);
        items_.clear();
    }
    // A refilled list starts at its first item.
    scrollPosition_ = 0;
    dragging_ = false;
    // Stands outside the block above on purpose: with busy_ still true this report would be
    // dropped.
    Changed(true);
}

int TVmMenus::IndexOf(const TVmMenuItem *item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return int(i);
    return -1;
}

// Drops the non-owning pointers to an item. It only compares addresses and never reads the item,
// so the item may already be half destroyed.
void TVmMenus::ForgetItem(const TVmMenuItem *item) {
    if (hotItem_ == item)
        hotItem_ = nullptr;
    if (hintItem_ == item) {
        hintItem_ = nullptr;
        RemoveHint();
    }
}

// ---- queries

TVmMenuItem *TVmMenus::ItemAt(int x, int y) const {
    // Searches depth first in index order, an item's own content before its inline sub-list. Edges
    // count as inside, so on an edge shared by two items the lower index wins. The sub-list of an
    // invisible item is never searched.
    for (const auto &item : items_) {
        if (!item->Visible())
            continue;
        if (item->ContentRect().ContainsInclusive(x, y))
            return item.get();
        if (item->ShowsInline())
            if (TVmMenuItem *hit = item->SubList()->ItemAt(x, y))
                return hit;
    }
    return nullptr;
}

// Being visible is not enough: an item whose style has Size 0 counts only if it shows a divider
// that itself has a size.
bool TVmMenus::HasVisibleItems() const {
    for (const auto &item : items_)
        if (item->Visible() && (item->CurrentStyle().Size() != 0 ||
                                (item->ShowDivider() && container_.Divider().Size() != 0)))
            return true;
    return false;
}

// Adds up the length along the stacking axis from the styles alone, so it can be called before any
// item has been placed. For example, 10 for the container's margins, padding and borders, two
// items of Size 40 with margins of 4, and one divider of Size 1 with margins of 6 give 10 + 44 +
// 44 + 7 = 105.
int TVmMenus::ContentExtent() const {
    const TStackAxis a(container_.ItemAlign());
    int e = a.Margins(container_.Margins()) + a.Margins(container_.Padding()) +
            a.Borders(container_.Border());
    const TMenuDivider &divider = container_.Divider();
    for (const auto &item : items_) {
        if (!item->Visible())
            continue;
        const TMenuStyle &style = item->CurrentStyle();
        e += a.Margins(style.Margins()) + style.Size();
        if (item->ShowDivider())
            e += a.Margins(divider.Margins()) + divider.Size();
        // An open inline sub-list adds its whole extent, including the margins, padding and
        // borders of its own container.
        if (item->ShowsInline())
            e += item->SubList()->ContentExtent();
    }
    return e;
}

void TVmMenus::ClearSelection() {
    BeginUpdate();
    for (const auto &item : items_) {
        // An item with a filled sub-list only passes the call down; its own Selected flag is not
        // touched. Empty sub-lists are treated like none.
        if (item->SubList() && item->SubList()->Count() > 0)
            item->SubList()->ClearSelection();
        else if (item->Selected())
            item->SetSelected(false);
    }
    EndUpdate();
}

// Visits the items of this collection only and does not itself descend into their sub-lists. The
// lock turns the separate reports into one.
void TVmMenus::CollapseAll() {
    BeginUpdate();
    for (const auto &item : items_)
        if (item->Expanded())
            item->SetExpanded(false);
    EndUpdate();
}

// ---- layout

void TVmMenus::LayoutItems(const TRect &rect) {
    // Setting a bar's state below may make the container report a change. With busy_ set, that
    // cannot start another layout from inside this one.
    const QScopedValueRollback busy(busy_, true);

    const TMenuItemAlign a = container_.ItemAlign();
    const TStackAxis axis(a);
    // viewRect_ keeps the full area even when a bar takes a strip of it: the background is painted
    // in it and the scroll range is measured against it. Only work shrinks.
    viewRect_ = container_.Margins().Reduce(rect);
    TRect work = viewRect_;
    barRect_ = {};
    horzShown_ = vertShown_ = false;

    int extent = 0;
    bool extentKnown = false;
    // Read without making the bar: one never made is not visible.
    if (std::as_const(container_).AxisScrollBar().Visible()) {
        TScrollBar &bar = container_.AxisScrollBar();
        extent = ContentExtent();
        extentKnown = true;
        const bool overflows = extent > axisExtent(work, a);
        // Without AutoShow the bar is shown even when everything fits, and then in the disabled
        // state.
        if (!bar.AutoShow() || overflows) {
            (isColumn(a) ? vertShown_ : horzShown_) = true;
            // A bar that is lit or pressed keeps its state, so a layout in the middle of a drag
            // does not undo what the mouse has set.
            if (bar.State() != sbFocused && bar.State() != sbDown)
                bar.SetState(overflows ? sbNormal : sbDisable);
            // Thickness of the bar with its margins across the axis. Size 12 with margins 2 and 2
            // gives 16: for a column in a work area from 0 to 200 with the bar on the right, the
            // strip is 184 to 200 and the items keep 0 to 184. A floating bar leaves them the full
            // 200 and lies over them.
            const int strip =
                bar.Size() + (isColumn(a) ? bar.Margins().Horizontal() : bar.Margins().Vertical());
            barRect_ = work;
            if (isColumn(a)) {
                if (container_.VertScrollBar().ScrollBarPosition() == vpLeft) {
                    barRect_.Right = work.Left + strip;
                    if (!bar.Float())
                        work.Left = barRect_.Right;
                } else {
                    barRect_.Left = work.Right - strip;
                    if (!bar.Float())
                        work.Right = barRect_.Left;
                }
            } else {
                if (container_.HorzScrollBar().ScrollBarPosition() == hpTop) {
                    barRect_.Bottom = work.Top + strip;
                    if (!bar.Float())
                        work.Top = barRect_.Bottom;
                } else {
                    barRect_.Top = work.Bottom - strip;
                    if (!bar.Float())
                        work.Bottom = barRect_.Top;
                }
            }
            // Only now are the margins taken off; the items had to be cut back by the whole strip.
            barRect_ = bar.Margins().Reduce(barRect_);
        }
    }

    if (AnyBarShown() && scrollPosition_ != 0) {
        if (!extentKnown)
            extent = ContentExtent();
        // scrollPosition_ counts slider pixels, and scrollRatio_ turns them into content pixels;
        // ratio and maximum come from the last UpdateScrollBarGeometry. With extent 500, view 300
        // and scrollMax_ 104 the ratio is about 1.92, so position 50 moves the items by 96. At the
        // maximum the offset is taken directly as 500 - 300 = 200, because truncating the product
        // could leave the last item a pixel short.
        const int offset = scrollPosition_ == scrollMax_ ? extent - axisExtent(viewRect_, a)
                                                         : int(scrollPosition_ * scrollRatio_);
        // The items move against the stacking direction.
        axis.Move(work, -axis.Step() * offset);
    }

    TRect inner = container_.Border().ContentRect(container_.Padding().Reduce(work));
    TRect remaining = inner;
    bool placed = false;
    const int n = Count();
    // Each item takes its part of remaining and hands back the rest. Invisible items are passed
    // through Layout too, but do not move the edge of inner, which ends at the last visible item
    // placed.
    auto place = [&](TVmMenuItem &item) {
        remaining = item.Layout(remaining);
        if (!item.Visible())
            return;
        placed = true;
        axis.Trailing(inner) = axis.Trailing(item.BoundsRect());
    };
    // Pushes the far edge well beyond the view, so that items which do not fit still get their
    // full length and can be scrolled to.
    axis.Trailing(remaining) = axis.Step() * 10000;
    // When stacking starts from the far end, the last item is placed first (2, 1, 0 for three
    // items). Index order along the axis therefore stays the same, which PaintItems relies on.
    for (int k = 0; k < n; ++k)
        place(*items_[size_t(axis.FromLast() ? n - 1 - k : k)]);
    // Covers the placed items with padding and border added back. It is empty if none was placed,
    // and UpdateScrollBarGeometry then gives up before dividing by its length.
    usedRect_ = placed ? container_.Border().Grow(container_.Padding().Grow(inner)) : TRect{};
}

// ---- painting

void TVmMenus::PaintItems(QPainter &canvas) {
    const TTitlePaintScope titles(canvas);
    container_.Paint(canvas, viewRect_);
    // Items outside the device are laid out all the same; drawing them would
    // only be clipped away.
    QRect visible;
    // Both branches give a rectangle in the painter's logical coordinates, the same as the items'
    // bounds. If it stays null, the test in the loop is skipped and every visible item is painted.
    if (canvas.hasClipping())
        visible = canvas.clipBoundingRect().toAlignedRect();
    else if (QPaintDevice *device = canvas.device())
        visible =
            canvas.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    // In every stacking direction the items lie in index order along the
    // axis, each past the one before: the first past the visible part ends
    // what there is to draw.
    const bool column = isColumn(container_.ItemAlign());
    for (const auto &item : items_) {
        if (!item->Visible())
            continue;
        if (!visible.isNull()) {
            const TRect &b = item->BoundsRect();
            if (column ? b.Top >= visible.y() + visible.height()
                       : b.Left >= visible.x() + visible.width())
                break;
            // An item scrolled out before the visible part is skipped, not a reason to stop: later
            // ones may still be in view.
            if (!b.toQRect().intersects(visible))
                continue;
        }
        item->Paint(canvas);
    }
    // Painted after the items, so that a floating bar lies on top of them.
    if (vertShown_)
        PaintScrollBar(canvas, container_.VertScrollBar());
    if (horzShown_)
        PaintScrollBar(canvas, container_.HorzScrollBar());
}

bool TVmMenus::UpdateScrollBarGeometry() {
    // Cleared first, so that an early return leaves no rectangles from an earlier paint for the
    // mouse methods to hit.
    sliderRect_ = firstArrowRect_ = lastArrowRect_ = {};
    const bool vertical = vertShown_;
    if (!vertShown_ && !horzShown_)
        return false;
    const TScrollBar &bar = vertical ? static_cast<const TScrollBar &>(container_.VertScrollBar())
                                     : container_.HorzScrollBar();
    const TScrollBarStyle &s = bar.CurrentStyle();
    const TRect inner = s.Border().ContentRect(s.Padding().Reduce(barRect_));
    sliderRect_ = firstArrowRect_ = lastArrowRect_ = inner;
    const TScrollArrow &first = s.FirstArrow();
    const TScrollArrow &last = s.LastArrow();
    const TSlider &slider = s.Slider();
    const int minLength = vertical ? container_.VertScrollBar().SliderMinHeight()
                                   : container_.HorzScrollBar().SliderMinWidth();
    int track, view, used;
    if (vertical) {
        firstArrowRect_.Bottom =
            inner.Top + first.Size() + first.Margins().Vertical() + first.Border().VertWidth();
        lastArrowRect_.Top =
            inner.Bottom - (last.Size() + last.Margins().Vertical() + last.Border().VertWidth());
        // The track is what remains between the two arrows, measured with their margins and
        // borders included. That is why the arrow rectangles are reduced only at the end.
        track = lastArrowRect_.Top - firstArrowRect_.Bottom;
        view = viewRect_.Height();
        used = usedRect_.Height();
    } else {
        firstArrowRect_.Right =
            inner.Left + first.Size() + first.Margins().Horizontal() + first.Border().HorzWidth();
        lastArrowRect_.Left =
            inner.Right - (last.Size() + last.Margins().Horizontal() + last.Border().HorzWidth());
        track = lastArrowRect_.Left - firstArrowRect_.Right;
        view = viewRect_.Width();
        used = usedRect_.Width();
    }
    if (used <= 0) {
        scrollMax_ = 0;
        sliderRect_ = firstArrowRect_ = lastArrowRect_ = {};
        return false;
    }
    // The slider takes the share of the track that the view has of the content, but at least
    // minLength. Track 260, view 300 and content 500 give 260 * 300 / 500 = 156. The product is
    // formed in 64 bits because it could overflow an int.
    const int length = std::max(int(static_cast<long long>(track) * view / used), minLength);
    // A slider as long as the track, or longer, leaves nothing to scroll.
    if (length >= track) {
        scrollMax_ = 0;
        sliderRect_ = firstArrowRect_ = lastArrowRect_ = {};
        return false;
    }
    scrollMax_ = track - length;
    // Spreads the hidden content over the slider's free way: (500 - 300) / (260 - 156) is about
    // 1.92. Using the final length keeps the end reachable when minLength has enlarged the slider.
    // The divisor is above zero because of the return above.
    scrollRatio_ = double(used - view) / double(track - length);
    if (vertical) {
        sliderRect_.Top = firstArrowRect_.Bottom + scrollPosition_;
        // The slider's margins are added here and taken off again below, so the painted slider
        // keeps the computed length.
        sliderRect_.Bottom = sliderRect_.Top + length + slider.Margins().Vertical();
    } else {
        sliderRect_.Left = firstArrowRect_.Right + scrollPosition_;
        sliderRect_.Right = sliderRect_.Left + length + slider.Margins().Horizontal();
    }
    sliderRect_ = slider.Margins().Reduce(sliderRect_);
    firstArrowRect_ = first.Margins().Reduce(firstArrowRect_);
    lastArrowRect_ = last.Margins().Reduce(lastArrowRect_);
    return true;
}

void TVmMenus::PaintScrollBar(QPainter &canvas, const TScrollBar &bar) {
    // Runs before the test for a hidden bar, so the scroll range and ratio stay current for the
    // next layout even while the bar is not drawn.
    if (!UpdateScrollBarGeometry())
        return;
    if (bar.HideOnLoseFocus() && !mouseInside_)
        return;
    const TScrollBarStyle &s = bar.CurrentStyle();
    s.Paint(canvas, barRect_);
    s.Slider().Paint(canvas, sliderRect_);
    s.FirstArrow().Paint(canvas, firstArrowRect_);
    s.LastArrow().Paint(canvas, lastArrowRect_);
}

// ---- mouse

void TVmMenus::SetBarStates(TScrollBarState state) {
    container_.HorzScrollBar().SetState(state);
    container_.VertScrollBar().SetState(state);
}

void TVmMenus::HoverAt(int x, int y) {
    TVmMenuItem *hit = ItemAt(x, y);
    if (hit == hotItem_)
        return;
    TVmMenuItem *old = hotItem_;
    if (old)
        old->MouseLeave();
    // Set between the two calls: the old item is left while it is still the hot one, and the new
    // one is already hot when it is entered.
    hotItem_ = hit;
    if (hit)
        hit->MouseEnter();
}

void TVmMenus::MouseMove(int x, int y) {
    // Kept for HintShowTimerFired, which checks later whether the pointer is still over the item.
    lastMouseX_ = x;
    lastMouseY_ = y;
    // A drag stays with the bar even when the pointer slips off the strip.
    if (!AnyBarShown() || (!dragging_ && !barRect_.ContainsInclusive(x, y))) {
        // Off the bar: a bar the mouse has lit or pressed goes back to normal.
        if (AnyBarShown()) {
            const auto lit = [](const TScrollBar &b) {
                return b.State() == sbFocused || b.State() == sbDown;
            };
            if (lit(container_.HorzScrollBar()) || lit(container_.VertScrollBar())) {
                SetBarStates(sbNormal);
                Changed(false);
            }
        }
        HoverAt(x, y);
        return;
    }
    // Collects the changes of items and bar into a single report with needLayout true.
    BeginUpdate();
    const bool solidBar = (vertShown_ && !container_.VertScrollBar().Float()) ||
                          (horzShown_ && !container_.HorzScrollBar().Float());
    // No items lie under a solid bar, and a drag must not light any, so the hot item is let go.
    // Under a floating bar hovering goes on.
    if (dragging_ || solidBar) {
        if (TVmMenuItem *old = hotItem_) {
            old->MouseLeave();
            hotItem_ = nullptr;
        }
    } else {
        HoverAt(x, y);
    }
    // Only a normal bar is lit; a pressed or disabled one keeps its state.
    if (vertShown_ && container_.VertScrollBar().State() == sbNormal)
        container_.VertScrollBar().SetState(sbFocused);
    else if (horzShown_ && container_.HorzScrollBar().State() == sbNormal)
        container_.HorzScrollBar().SetState(sbFocused);
    // Zero in either coordinate counts as no earlier point, so a drag cannot jump from the initial
    // 0, 0. The slider follows the mouse pixel for pixel: from y 110 to 115 adds 5, and position
    // 102 with a maximum of 104 stops at 104.
    if (dragging_ && lastDragX_ > 0 && lastDragY_ > 0) {
        const int d = vertShown_ ? y - lastDragY_ : x - lastDragX_;
        if (d != 0)
            scrollPosition_ = std::clamp(scrollPosition_ + d, 0, std::max(scrollMax_, 0));
    }
    // Recorded without a drag as well, so that a drag starts from the point last seen on the bar.
    lastDragX_ = x;
    lastDragY_ = y;
    EndUpdate();
}

void TVmMenus::MouseDown(int x, int y) {
    if (barRect_.ContainsInclusive(x, y)) {
        if (horzShown_)
            container_.HorzScrollBar().SetState(sbDown);
        if (vertShown_)
            container_.VertScrollBar().SetState(sbDown);
        // Only the slider acts on the press. Arrows and track do their scrolling in MouseUp.
        if (sliderRect_.ContainsInclusive(x, y))
            dragging_ = true;
    }
    Changed(false);
}

void TVmMenus::MouseUp(int x, int y) {
    const bool onBar = barRect_.ContainsInclusive(x, y);
    // A drag released off the bar must still be ended, so only releases that concern neither are
    // ignored.
    if (!dragging_ && !onBar)
        return;
    for (TScrollBar *bar : {static_cast<TScrollBar *>(&container_.HorzScrollBar()),
                            static_cast<TScrollBar *>(&container_.VertScrollBar())}) {
        const bool shown = bar == &container_.VertScrollBar() ? vertShown_ : horzShown_;
        if (shown && bar->State() == sbDown)
            bar->SetState(onBar ? sbFocused : sbNormal);
    }
    // The position has already followed the mouse in MouseMove, so the release must not scroll
    // again.
    if (dragging_) {
        dragging_ = false;
        Changed(false);
        return;
    }
    // Increment is in slider pixels: 10 at a ratio of 1.92 moves the items by 19.
    const int inc = vertShown_ ? container_.VertScrollBar().Increment()
                               : container_.HorzScrollBar().Increment();
    if (firstArrowRect_.ContainsInclusive(x, y)) {
        scrollPosition_ -= inc;
    } else if (lastArrowRect_.ContainsInclusive(x, y)) {
        scrollPosition_ += inc;
    } else if (vertShown_) {
        // A click on the track brings the nearer end of the slider to the pointer: 30 above its
        // top subtracts 30, 30 below its bottom adds 30. A click on the slider itself moves
        // nothing.
        if (y < sliderRect_.Top)
            scrollPosition_ += y - sliderRect_.Top;
        else if (y > sliderRect_.Bottom)
            scrollPosition_ += y - sliderRect_.Bottom;
    } else {
        if (x < sliderRect_.Left)
            scrollPosition_ += x - sliderRect_.Left;
        else if (x > sliderRect_.Right)
            scrollPosition_ += x - sliderRect_.Right;
    }
    if (scrollPosition_ < 0)
        scrollPosition_ = 0;
    if (scrollPosition_ > scrollMax_)
        scrollPosition_ = scrollMax_;
    Changed(false);
}

void TVmMenus::MouseEnter() {
    mouseInside_ = true;
    // Only a bar that hides without the mouse looks different on entering, so only then is a
    // report needed.
    if ((vertShown_ && container_.VertScrollBar().HideOnLoseFocus()) ||
        (horzShown_ && container_.HorzScrollBar().HideOnLoseFocus()))
        Changed(false);
}

void TVmMenus::MouseLeave() {
    mouseInside_ = false;
    // During a drag the bar stays pressed although the pointer has left.
    if (AnyBarShown() && !dragging_)
        SetBarStates(sbNormal);
    if (TVmMenuItem *old = hotItem_) {
        old->MouseLeave();
        hotItem_ = nullptr;
    }
    Changed(false);
}

void TVmMenus::Click() {
    // Acts on the item found by the last mouse move. Over a solid bar MouseMove has cleared it, so
    // a click there reaches no item.
    if (hotItem_)
        hotItem_->Click();
}

// ---- the delayed hint

void TVmMenus::RemoveHint() {
    // The timers are stopped first, or a pending show timer could bring the hint back. The window
    // object is kept for the next hint.
    StopHintTimers();
    if (hintWindow_)
        hintWindow_->ReleaseHandle();
}

void TVmMenus::PrepareHint(TVmMenuItem *item, const QRect &screenRect, const QString &text,
                           const QFont &font) {
    if (!hintWindow_)
        hintWindow_ = std::make_unique<TVelmoraHintWindow>();
    QFont look = font;
    // Keeps the family of the item's font but fixes size, weight and slant, so hints look alike
    // whatever the item's style.
    look.setPointSize(9);
    look.setBold(false);
    look.setItalic(false);
    hintWindow_->SetLook(look, Qt::black, Qt::white);
    hintRect_ = screenRect;
    hintText_ = text;
    hintItem_ = item;
    // Starting a running timer restarts it, so the delay counts from the item prepared last.
    HintTimers().show.start();
}

void TVmMenus::HintShowTimerFired() {
    // A QTimer repeats by default; stopping it makes this a single shot.
    HintTimers().show.stop();
    // Qt does not support exceptions leaving a handler called from its event loop, so a failure is
    // logged and the hint is simply not shown.
    try {
        // Things may have changed during the delay: the mouse may have left, the item may have
        // been forgotten, or another one may lie under the pointer.
        if (mouseInside_ && hintItem_ && ItemAt(lastMouseX_, lastMouseY_) == hintItem_) {
            hintWindow_->ActivateHint(hintRect_, hintText_);
            HintTimers().hide.start();
        }
    } catch (const std::exception &e) {
        platform::debugOutput(std::string("menu hint: ") + e.what());
    }
}

void TVmMenus::HintHideTimerFired() {
    HintTimers().hide.stop();
    if (hintWindow_)
        hintWindow_->ReleaseHandle();
}

// ---- popups

QWidget *TVmMenus::HostControl() const {
    // An inline sub-list inside a popup finds that popup's panel by climbing. A popup sub-list
    // whose panel does not exist yet falls back to the host of its parent's collection.
    if (container_.DisplayStyle() == dsPopup && panel_)
        return panel_.data();
    if (parentItem_)
        return parentItem_->Collection().HostControl();
    return control_;
}

void TVmMenus::ShowPopup() {
    if (!parentItem_ || container_.DisplayStyle() != dsPopup)
        return;
    if (!panel_)
        panel_ = new TPopupPanel;
    // Open returns only when the panel has closed, so popupOpen_ is true for as long as it shows
    // and is restored on every way out. The clearing and collapsing below therefore happen after
    // closing.
    const QScopedValueRollback open(popupOpen_, true);
    QPointer<TPopupPanel> panel = panel_;
    panel->Open(parentItem_);
    if (container_.ClearSelectionOnHide())
        ClearSelection();
    if (container_.DeepCollapse())
        CollapseAll();
}

void TVmMenus::HidePopup() {
    if (container_.DisplayStyle() == dsPopup && popupOpen_ && parentItem_ &&
        parentItem_->State() == msFocused) {
        // Cleared before the parent item reports its change, so a handler already sees the popup
        // as closed.
        popupOpen_ = false;
        parentItem_->SetState(msNormal);
        parentItem_->Changed();
    }
    if (panel_)
        panel_->ClosePanel();
    // Goes on into the sub-lists, so popups further down close too, including those below an
    // inline list.
    HidePopupsExcept(nullptr);
}

// With null every popup below this collection is closed. Otherwise the branch of the given item
// stays open with all that is under it.
void TVmMenus::HidePopupsExcept(TVmMenuItem *item) {
    for (const auto &each : items_)
        if (each.get() != item && each->SubList())
            each->SubList()->HidePopup();
}

} // namespace paramset::menubar
