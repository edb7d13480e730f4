// velmoramenupanel.cpp: layout, painting and mouse of a list panel.
#include "paramcenter/listmenu/velmoramenupanel.h"

#include "paramcenter/listmenu/listaccessible.h"
#include "paramcenter/listmenu/listpainting.h"
#include "platform/accessibleitems.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace paramset::listmenu {

namespace {

// The first press of a held scroll button waits this long before it
// repeats, then repeats at the second pace.
constexpr int firstRepeatMs = 300;
constexpr int nextRepeatMs = 100;

// These give the edge just past the rectangle, unlike QRect::right() and QRect::bottom(): x 10 and
// width 5 give 15, not 14. The layout code relies on this, as one rectangle's end is the next
// one's start.
int right(const QRect &r) { return r.x() + r.width(); }
int bottom(const QRect &r) { return r.y() + r.height(); }

// Tests the top left corner alone. An item scrolled partly past the start of the area therefore
// counts as outside and is not painted, while one that sticks out at the end is painted and relies
// on PaintOverlay to cover the rest.
bool holdsTopLeft(const QRect &area, const QRect &r) {
    return r.x() >= area.x() && r.x() < right(area) && r.y() >= area.y() && r.y() < bottom(area);
}

// Places a box between two margins: 1 centres it, 2 puts it at the end, anything else at the
// start. With start 0, extent 40, margins 4 and 2 and a box of 16, centring gives 4 + 18 / 2 = 13.
int alignedStart(int start, int extent, int marginBefore, int marginAfter, int box, int how) {
    switch (how) {
    case 1: return start + marginBefore + (extent - marginBefore - marginAfter - box) / 2;
    case 2: return start + extent - marginAfter - box;
    default: return start + marginBefore;
    }
}

// A slot is an item plus its margins along the list. Dividers take both margins and size from
// their own options, so measuring and placing must go through these two helpers to agree.
const TMargins &slotMargins(const TVelmoraMenuItem &item, const TMenuOptions &o) {
    return item.IsDivider() ? o.DividerOptions().Margins() : o.Margins();
}

int slotSize(const TVelmoraMenuItem &item, const TMenuOptions &o) {
    return item.IsDivider() ? o.DividerOptions().Size() : o.Size();
}

// A picture of the item's state: its own style's, else, while lists are
// hereditary, the collection's styles', then the parent item's, upward.
const QImage *inheritedPicture(const TVelmoraMenuItem &item, int state, bool icon) {
    // The cast gives both branches a common base type, so one lookup serves icons and backgrounds.
    // The pointer returned leads into the style's own options and is valid no longer than they
    // are.
    auto pictureOf = [&](const TMenuStyle &style) -> const QImage * {
        const TPictureOptions &p = icon ? static_cast<const TPictureOptions &>(style.IconOptions())
                                        : style.BackgroundOptions();
        return p.HasPicture() ? &p.Picture() : nullptr;
    };
    for (const TVelmoraMenuItem *it = &item; it; it = it->Parent()) {
        if (const QImage *p = pictureOf(it->Styles().ForState(state)))
            return p;
        const TMenuOptions &o = it->Collection()->MenuOptions();
        // The test is made at each level with that level's own options: a collection that is not
        // hereditary ends the search, so neither its styles nor any parent are asked.
        if (!o.Hereditary())
            return nullptr;
        if (const QImage *p = pictureOf(o.Styles().ForState(state)))
            return p;
    }
    return nullptr;
}

QSize iconSize(const TVelmoraMenuItem &item, const TIconOptions &icon, int state) {
    // Automatic size follows the picture really found for this state, inherited ones included.
    // Without a picture it falls through to the configured width and height.
    if (icon.AutoSize())
        if (const QImage *p = inheritedPicture(item, state, true))
            return p->size();
    return QSize(icon.Width(), icon.Height());
}

} // namespace

TVelmoraMenuPanel::TVelmoraMenuPanel(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags) {
    installListAccessibility();
    // Without tracking, Qt sends move events only while a button is held, and hovering could not
    // mark items or the scroll bar.
    setMouseTracking(true);
    // Tells Qt not to erase the widget before a paint event, since paintEvent copies a whole
    // prepared image over it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    repeat_.setInterval(firstRepeatMs);
    connect(&repeat_, &QTimer::timeout, this, &TVelmoraMenuPanel::repeatScroll);
}

TVelmoraMenuPanel::~TVelmoraMenuPanel() {
    // Clears the collection's pointer back to this panel, but only if it has not been given
    // another panel meanwhile.
    if (menus_ && menus_->panel_ == this)
        menus_->panel_ = nullptr;
}

void TVelmoraMenuPanel::SetMenus(TVelmoraMenus *menus) {
    if (menus_ == menus)
        return;
    TVelmoraMenus *old = menus_;
    // The new pointer is stored before the collection is told, so a call back into this method
    // with the same collection ends at the first test instead of recursing.
    menus_ = menus;
    // The marked item and the scroll offset belong to the old collection and must not be carried
    // over.
    hot_ = nullptr;
    offset_ = 0;
    if (old && old->panel_ == this)
        old->panel_ = nullptr;
    if (menus && menus->panel_ != this)
        menus->SetPanel(this);
}

// Just stores the pointer. Nothing is laid out or painted here; the options take effect at the
// next LayoutPanel, and null means no scroll bar.
void TVelmoraMenuPanel::SetScrollBarOptions(TScrollBarOptions *options) { scrollBar_ = options; }

const TMenuOptions *TVelmoraMenuPanel::options() const {
    return menus_ ? &menus_->MenuOptions() : nullptr;
}

bool TVelmoraMenuPanel::vertical() const { return !menus_ || menus_->MenuOptions().IsVertical(); }

// The length of the item area along the list. It can change in the middle of a layout, because
// layoutScrollBar cuts the bar's strip from itemArea_, so it is asked again after that.
int TVelmoraMenuPanel::areaExtent() const {
    return vertical() ? itemArea_.height() : itemArea_.width();
}

QRect TVelmoraMenuPanel::FrameRect() const {
    if (!menus_)
        return rect();
    return borderInner(menus_->MenuOptions().ContainerOptions().BorderOptions(), rect());
}

QRect TVelmoraMenuPanel::ItemAreaRect() const {
    if (!menus_)
        return rect();
    return shrunk(FrameRect(), menus_->MenuOptions().ContainerOptions().Padding());
}

// The order of steps matters. The content length decides whether a bar is shown, the bar decides
// whether columns are allowed, and layoutScrollBar then shrinks the item area and limits the
// offset before the items are placed. The insides come last, as they need the item rectangles.
// Nothing is painted; callers follow up with PaintPanel.
void TVelmoraMenuPanel::LayoutPanel() {
    // A new image has no defined content until PaintPanel fills it.
    if (image_.size() != size())
        image_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    itemArea_ = ItemAreaRect();
    const TMenuOptions *o = options();
    if (!o)
        return;
    const bool vert = vertical();
    content_ = 0;
    for (const auto &item : menus_->items_) {
        if (!item->Visible())
            continue;
        const TMargins &m = slotMargins(*item, *o);
        content_ += (vert ? m.Vertical() : m.Horizontal()) + slotSize(*item, *o);
    }
    const int extent = areaExtent();
    // With AutoShow off the bar stays even when everything fits; with it on, the content must be
    // longer than the area.
    barShown_ =
        scrollBar_ && scrollBar_->Visible() && (!scrollBar_->AutoShow() || content_ > extent);
    columns_ = 1;
    // Wrapping is used only when no bar is shown. The division rounds up: a content of 250 in an
    // extent of 100 gives 349 / 100 = 3 columns. The test for a positive extent also prevents
    // division by zero.
    if (!barShown_ && o->Wrapable() && content_ > extent && extent > 0)
        columns_ = (content_ + extent - 1) / extent;
    layoutScrollBar(extent);
    layoutItems();
    for (const auto &item : menus_->items_)
        if (item->Visible())
            layoutItemInside(item.get());
}

void TVelmoraMenuPanel::layoutScrollBar(int) {
    // Rectangles left from an earlier layout would still catch mouse presses, so they are all
    // emptied before the bar is placed again.
    barRect_ = firstRect_ = lastRect_ = trackRect_ = sliderRect_ = QRect();
    ratio_ = 1.0;
    const bool vert = vertical();
    if (barShown_) {
        const TScrollBarOptions &sb = *scrollBar_;
        const int size = sb.Size();
        // This is a reference: assigning to it below takes the bar's strip out of the item area
        // itself.
        QRect &a = itemArea_;
        if (sb.ScrollBarType() == stSlider) {
            const bool farSide = sb.SliderPosition() == spRight || sb.SliderPosition() == spBottom;
            if (vert) {
                const int w = std::min(size, a.width());
                barRect_ = QRect(farSide ? right(a) - w : a.x(), a.y(), w, a.height());
                a = edgesRect(farSide ? a.x() : a.x() + w, a.y(), farSide ? right(a) - w : right(a),
                              bottom(a));
            } else {
                const int h = std::min(size, a.height());
                barRect_ = QRect(a.x(), farSide ? bottom(a) - h : a.y(), a.width(), h);
                a = edgesRect(a.x(), farSide ? a.y() : a.y() + h, right(a),
                              farSide ? bottom(a) - h : bottom(a));
            }
        } else {
            // Spin buttons (side buttons share them): a strip across the
            // list at its start or end, split into back and forward halves.
            const bool atEnd = sb.SpinButtonPosition() == spLast;
            if (vert) {
                const int h = std::min(size, a.height());
                barRect_ = QRect(a.x(), atEnd ? bottom(a) - h : a.y(), a.width(), h);
                a = edgesRect(a.x(), atEnd ? a.y() : a.y() + h, right(a),
                              atEnd ? bottom(a) - h : bottom(a));
                // The back half is rounded down and the forward half takes what is left, so a
                // strip 15 wide splits into 7 and 8 with no gap.
                firstRect_ = QRect(barRect_.x(), barRect_.y(), barRect_.width() / 2, h);
                lastRect_ =
                    edgesRect(right(firstRect_), barRect_.y(), right(barRect_), bottom(barRect_));
            } else {
                const int w = std::min(size, a.width());
                barRect_ = QRect(atEnd ? right(a) - w : a.x(), a.y(), w, a.height());
                a = edgesRect(atEnd ? a.x() : a.x() + w, a.y(), atEnd ? right(a) - w : right(a),
                              bottom(a));
                firstRect_ = QRect(barRect_.x(), barRect_.y(), w, barRect_.height() / 2);
                lastRect_ =
                    edgesRect(barRect_.x(), bottom(firstRect_), right(barRect_), bottom(barRect_));
            }
        }
    }
    // The offset stays between the end of the content and the start.
    const int area = areaExtent();
    // The offset is zero or negative. An area of 100 with a content of 250 allows -150 to 0;
    // content that fits allows only 0. The limit uses the area after the strip was removed, and a
    // list in columns does not scroll.
    offset_ = columns_ > 1 ? 0 : std::clamp(offset_, std::min(0, area - content_), 0);
    if (!barShown_ || scrollBar_->ScrollBarType() != stSlider)
        return;
    const TScrollBarOptions &sb = *scrollBar_;
    const int arrow = sb.ArrowSize();
    if (vert) {
        firstRect_ =
            shrunk(QRect(barRect_.x(), barRect_.y(), barRect_.width(), arrow), sb.ArrowMargins());
        lastRect_ = shrunk(QRect(barRect_.x(), bottom(barRect_) - arrow, barRect_.width(), arrow),
                           sb.ArrowMargins());
        // The track runs between the arrow rectangles after their margins were taken off, so the
        // margin between an arrow and the track counts as track.
        trackRect_ = edgesRect(barRect_.x(), bottom(firstRect_), right(barRect_), lastRect_.y());
    } else {
        firstRect_ =
            shrunk(QRect(barRect_.x(), barRect_.y(), arrow, barRect_.height()), sb.ArrowMargins());
        lastRect_ = shrunk(QRect(right(barRect_) - arrow, barRect_.y(), arrow, barRect_.height()),
                           sb.ArrowMargins());
        trackRect_ = edgesRect(right(firstRect_), barRect_.y(), lastRect_.x(), bottom(barRect_));
    }
    const int track = vert ? trackRect_.height() : trackRect_.width();
    // The slider is sized so that one pixel of its travel is one pixel of content. With track 80,
    // area 100 and content 130 the length is 50, which leaves 30 to travel for the 30 that are out
    // of view.
    int length = track + area - content_;
    if (length < sb.SliderMinSize()) {
        length = sb.SliderMinSize();
        // At minimum length the travel is too short for that, so each pixel stands for more. With
        // a content of 300 and a minimum of 20, the ratio is 200 / 60, about 3.33. A track with no
        // room to travel keeps the ratio 1.
        if (track - length > 0)
            ratio_ = static_cast<double>(content_ - area) / (track - length);
    }
    // When the content is shorter than the area the computed length exceeds the track, and this
    // cuts it to fill the track exactly.
    length = std::clamp(length, 0, std::max(track, 0));
    // The offset is negative, so subtracting moves the slider forward: -100 at a ratio of 3.33
    // puts it 30 into the track. setSliderStart does the reverse and must use the same ratio.
    const int start =
        (vert ? trackRect_.y() : trackRect_.x()) - static_cast<int>(std::lround(offset_ / ratio_));
    const TMargins &sm = sb.SliderMargins();
    if (vert)
        sliderRect_ = edgesRect(barRect_.x() + sm.Left(), start, right(barRect_) - sm.Right(),
                                start + length);
    else
        sliderRect_ = edgesRect(start, barRect_.y() + sm.Top(), start + length,
                                bottom(barRect_) - sm.Bottom());
}

void TVelmoraMenuPanel::layoutItems() {
    const TMenuOptions &o = *options();
    const QRect a = itemArea_;
    const TMenuItemAlign align = o.Align();
    const bool vert = vertical();
    // Lists aligned to the bottom or right are filled from the far end, taking the items in
    // reverse, so the last item touches the end and the items still read in their normal order.
    const bool fromEnd = align == miaBottom || align == miaRight;
    // Columns share the cross size equally; a remainder from the division stays unused at the far
    // side.
    const int across = (vert ? a.width() : a.height()) / columns_;
    const int lineStart = vert ? (fromEnd ? bottom(a) - offset_ : a.y() + offset_)
                               : (fromEnd ? right(a) - offset_ : a.x() + offset_);
    int along = lineStart, column = 0;
    const int count = static_cast<int>(menus_->items_.size());
    for (int n = 0; n < count; ++n) {
        TVelmoraMenuItem *item =
            menus_->items_[static_cast<size_t>(fromEnd ? count - 1 - n : n)].get();
        if (!item->Visible()) {
            // A hidden item takes no slot, and its old rectangle must not linger for code that
            // reads it.
            item->itemRect_ = QRect();
            continue;
        }
        const TMargins &m = slotMargins(*item, o);
        const int size = slotSize(*item, o);
        // Before and after are seen in the direction of filling, so the two margins swap roles
        // when the list is filled from its end.
        const int before =
            vert ? (fromEnd ? m.Bottom() : m.Top()) : (fromEnd ? m.Right() : m.Left());
        const int after =
            vert ? (fromEnd ? m.Top() : m.Bottom()) : (fromEnd ? m.Left() : m.Right());
        const int step = before + size + after;
        // A wrapped list starts the next column where this slot would pass
        // the area's end.
        if (columns_ > 1 && along != lineStart) {
            // The first slot of a column is never tested, so an item longer than the area still
            // gets a place. In an area of 100 with steps of 40, two slots fit; the third would
            // reach 120 and opens the next column.
            const bool passes = fromEnd ? along - step < (vert ? a.y() : a.x())
                                        : along + step > (vert ? bottom(a) : right(a));
            if (passes) {
                ++column;
                along = lineStart;
            }
        }
        // The rectangle always begins at its top or left edge. Filling backward from 100 with a
        // margin of 2 and a size of 20, it starts at 78.
        const int slotStart = fromEnd ? along - before - size : along + before;
        const int crossStart = (vert ? a.x() : a.y()) + column * across;
        if (vert)
            item->itemRect_ =
                QRect(crossStart + m.Left(), slotStart, std::max(0, across - m.Horizontal()), size);
        else
            item->itemRect_ =
                QRect(slotStart, crossStart + m.Top(), size, std::max(0, across - m.Vertical()));
        along += fromEnd ? -step : step;
    }
}

// Depends on the item's current style, whose border, icon and caption margins can differ by state.
// It must be run again after a state change and before the item is painted.
void TVelmoraMenuPanel::layoutItemInside(TVelmoraMenuItem *item) {
    const TMenuOptions &o = *options();
    item->iconRect_ = item->captionRect_ = QRect();
    if (item->IsDivider()) {
        item->innerRect_ = borderInner(o.DividerOptions().BorderOptions(), item->itemRect_);
        return;
    }
    const TMenuStyle &style = item->CurrentStyle();
    const QRect inner = shrunk(borderInner(style.BorderOptions(), item->itemRect_), o.Padding());
    item->innerRect_ = inner;
    const TIconOptions &icon = style.IconOptions();
    const TMargins &im = icon.Margins();
    const TMargins &cm = style.CaptionOptions().Margins();
    QSize box;
    if (icon.Visible()) {
        const QSize want = iconSize(*item, icon, item->State());
        // The icon shrinks to the room between its margins and can reach zero, but never becomes
        // negative. A hidden icon leaves this box unset, and the position computed from it below
        // is then not used.
        box = QSize(std::clamp(want.width(), 0, std::max(0, inner.width() - im.Horizontal())),
                    std::clamp(want.height(), 0, std::max(0, inner.height() - im.Vertical())));
    }
    const int l = inner.x(), t = inner.y(), r = right(inner), b = bottom(inner);
    QRect iconRect;
    switch (o.GlyphLayout()) {
    case glGlyphLeft:
    case glGlyphRight: {
        const int y =
            alignedStart(t, inner.height(), im.Top(), im.Bottom(), box.height(), icon.VertAlign());
        const bool left = o.GlyphLayout() == glGlyphLeft;
        if (icon.Visible())
            iconRect = QRect(left ? l + im.Left() : r - im.Right() - box.width(), y, box.width(),
                             box.height());
        // The caption gets what the icon leaves, with the margins of both between them. From a
        // left edge of 0, an icon of 16 with margins of 4 ends at 20, and a caption margin of 2
        // puts the text at 20 + 4 + 2 = 26. Without an icon the caption has the whole width.
        int capLeft = l + cm.Left(), capRight = r - cm.Right();
        if (icon.Visible() && left)
            capLeft = right(iconRect) + im.Right() + cm.Left();
        if (icon.Visible() && !left)
            capRight = iconRect.x() - im.Left() - cm.Right();
        item->captionRect_ = edgesRect(capLeft, t + cm.Top(), capRight, b - cm.Bottom());
        break;
    }
    case glGlyphTop:
    case glGlyphBottom: {
        const int x =
            alignedStart(l, inner.width(), im.Left(), im.Right(), box.width(), icon.HorzAlign());
        const bool top = o.GlyphLayout() == glGlyphTop;
        if (icon.Visible())
            iconRect = QRect(x, top ? t + im.Top() : b - im.Bottom() - box.height(), box.width(),
                             box.height());
        int capTop = t + cm.Top(), capBottom = b - cm.Bottom();
        if (icon.Visible() && top)
            capTop = bottom(iconRect) + im.Bottom() + cm.Top();
        if (icon.Visible() && !top)
            capBottom = iconRect.y() - im.Top() - cm.Bottom();
        item->captionRect_ = edgesRect(l + cm.Left(), capTop, r - cm.Right(), capBottom);
        break;
    }
    }
    item->iconRect_ = iconRect;
}

// Rebuilds the whole image: container first, then items, then the overlay that hides what the
// items spill over the edges. It uses the rectangles of the last LayoutPanel, so a change of size,
// offset or options needs that call first.
void TVelmoraMenuPanel::PaintPanel() {
    if (image_.size() != size())
        image_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    if (image_.isNull())
        return;
    image_.fill(Qt::transparent);
    // The saved background belongs to the old image. Dropping it makes the first item painted
    // below take a new copy.
    backgroundSaved_ = false;
    {
        // The block ends this painter before the image is handed on for drawing to the screen.
        QPainter painter(&image_);
        if (menus_) {
            paintContainer(painter, menus_->MenuOptions().ContainerOptions(), rect(), nullptr, true,
                           palette());
            // A collection that is not shown still gets its container, but no items, padding or
            // scroll bar.
            if (menus_->Shown()) {
                PaintItems(painter);
                PaintOverlay(painter);
            }
        }
    }
    CopyToScreen();
    platform::reportItemChanges(this);
}

void TVelmoraMenuPanel::PaintItems(QPainter &painter) {
    for (const auto &item : menus_->items_)
        if (item->Visible() && holdsTopLeft(itemArea_, item->itemRect_))
            paintItem(painter, item.get());
}

void TVelmoraMenuPanel::paintItem(QPainter &painter, TVelmoraMenuItem *item) {
    // The copy is taken just before the first item is drawn, so it holds the container and no
    // items. RepaintItem depends on that to restore what lies under a single item.
    if (!backgroundSaved_) {
        background_ = image_.copy();
        backgroundSaved_ = true;
    }
    const QRect r = item->itemRect_;
    painter.save();
    // Source mode replaces the pixels together with their alpha. Normal blending would let the
    // item's previous look show through wherever the background is translucent.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(r, background_, r);
    painter.restore();
    const TMenuOptions &o = *options();
    if (item->IsDivider()) {
        paintContainer(painter, o.DividerOptions(), r, nullptr, false, palette());
    } else {
        const TMenuStyle &style = item->CurrentStyle();
        // The border is held back here and drawn after the icon and caption, so that it lies over
        // both. The picture may come from the collection or a parent item, while the fit is taken
        // from this item's style.
        paintContainer(painter, style, r, inheritedPicture(*item, item->State(), false), false,
                       palette());
        if (style.IconOptions().Visible() && !item->iconRect_.isEmpty())
            if (const QImage *icon = inheritedPicture(*item, item->State(), true))
                paintPicture(painter, style.IconOptions(), *icon, item->iconRect_);
        paintCaption(painter, style.CaptionOptions(), item->Caption(), item->captionRect_,
                     palette());
        paintContainerBorder(painter, style, r, palette());
    }
    // The handler runs last and draws over the finished item, with the same painter and in panel
    // coordinates.
    if (item->OnPaint)
        item->OnPaint(item, painter, r);
}

// Redraws one item without rebuilding the panel. Calls for an item of another collection, or while
// the list is not shown, are ignored, so callers need not check this themselves.
void TVelmoraMenuPanel::RepaintItem(TVelmoraMenuItem *item) {
    if (!menus_ || item->Collection() != menus_ || !menus_->Shown())
        return;
    // Without a saved background, or after a change of size, one item cannot be restored alone,
    // and the whole panel is painted.
    if (!backgroundSaved_ || image_.size() != size()) {
        PaintPanel();
        return;
    }
    if (!item->Visible() || !holdsTopLeft(itemArea_, item->itemRect_))
        return;
    {
        QPainter painter(&image_);
        paintItem(painter, item);
    }
    update(item->itemRect_);
    platform::reportItemChanges(this);
}

// Needs a collection. The padding is painted again in the container's colour after the items, as
// an item at the end of the area may reach into it. The strips are limited to the frame, so a
// large padding does not run over the border.
void TVelmoraMenuPanel::FillPadding(QPainter &painter) {
    const TMenuContainerOptions &c = menus_->MenuOptions().ContainerOptions();
    const TPadding &p = c.Padding();
    const QRect f = FrameRect();
    const QColor color = toQColor(c.Color(), palette());
    if (p.Top() > 0)
        painter.fillRect(QRect(f.x(), f.y(), f.width(), std::min(p.Top(), f.height())), color);
    if (p.Bottom() > 0)
        painter.fillRect(
            edgesRect(f.x(), std::max(f.y(), bottom(f) - p.Bottom()), right(f), bottom(f)), color);
    if (p.Left() > 0)
        painter.fillRect(QRect(f.x(), f.y(), std::min(p.Left(), f.width()), f.height()), color);
    if (p.Right() > 0)
        painter.fillRect(
            edgesRect(std::max(f.x(), right(f) - p.Right()), f.y(), right(f), bottom(f)), color);
}

void TVelmoraMenuPanel::PaintScrollBar(QPainter &painter) {
    if (!barShown_)
        return;
    const TScrollBarOptions &sb = *scrollBar_;
    const QPalette &pal = palette();
    // The background goes first and the slider and buttons on top of it. In spin button mode there
    // is no slider, and the two buttons cover the strip.
    paintContainer(painter, barHovered_ ? sb.FocusedStyle() : sb.NormalStyle(), barRect_, nullptr,
                   true, pal);
    if (sb.ScrollBarType() == stSlider)
        paintContainer(painter,
                       (sliderHovered_ ? sb.FocusedStyle() : sb.NormalStyle()).SliderOptions(),
                       sliderRect_, nullptr, true, pal);
    // The numbers 1 for back and 2 for forward are the same ones that buttonHovered_ and
    // buttonDown_ hold. A button that cannot scroll further looks disabled even under the mouse.
    auto buttonStyle = [&](bool can, int which) -> const TScrollBarStyle & {
        if (!can)
            return sb.DisableStyle();
        return buttonHovered_ == which ? sb.FocusedStyle() : sb.NormalStyle();
    };
    paintContainer(painter, buttonStyle(CanGoBack(), 1).FirstScrollButton(), firstRect_, nullptr,
                   true, pal);
    paintContainer(painter, buttonStyle(CanGoForward(), 2).LastScrollButton(), lastRect_, nullptr,
                   true, pal);
}

void TVelmoraMenuPanel::PaintOverlay(QPainter &painter) {
    FillPadding(painter);
    PaintScrollBar(painter);
    // The container's border is drawn a second time because items, padding and bar may have
    // covered parts of it.
    paintContainerBorder(painter, menus_->MenuOptions().ContainerOptions(), rect(), palette());
}

// Only asks Qt for a paint event; the image reaches the screen later, in paintEvent.
void TVelmoraMenuPanel::CopyToScreen() { update(); }

void TVelmoraMenuPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!image_.isNull())
        painter.drawImage(0, 0, image_);
}

// A hidden panel does no work here. Its layout stays as it was until LayoutPanel is called again.
void TVelmoraMenuPanel::resizeEvent(QResizeEvent *) {
    if (menus_ && isVisible()) {
        LayoutPanel();
        PaintPanel();
    }
}

void TVelmoraMenuPanel::hideEvent(QHideEvent *) {
    // Hiding can interrupt a drag or a held button, whose release may never arrive, so all mouse
    // state is dropped. hot_ is cleared directly and not through setHot, which would change and
    // repaint an item. The signal comes last, when the state is settled.
    repeat_.stop();
    buttonDown_ = 0;
    dragging_ = false;
    barHovered_ = sliderHovered_ = false;
    buttonHovered_ = 0;
    hot_ = nullptr;
    emit hidden();
}

TVelmoraMenuItem *TVelmoraMenuPanel::ItemAt(const QPoint &p) const {
    if (!menus_)
        return nullptr;
    for (const auto &item : menus_->items_) {
        const QRect &r = item->itemRect_;
        // The far edges count as inside. Where two items touch, the point on the shared edge goes
        // to the one that comes first in the list.
        if (item->Visible() && p.x() >= r.x() && p.x() <= right(r) && p.y() >= r.y() &&
            p.y() <= bottom(r))
            return item.get();
    }
    return nullptr;
}

// Moves the mark from one item to another, for mouse and keyboard alike; null removes it. hot_ is
// updated before anything else, so a nested call for the same item returns at once. It also takes
// dividers and disabled items, which are remembered but get no focused look.
void TVelmoraMenuPanel::setHot(TVelmoraMenuItem *item) {
    if (item == hot_)
        return;
    TVelmoraMenuItem *previous = hot_;
    hot_ = item;
    // An item whose sub-list is open keeps its focused look, so the path to the sub-list stays
    // visible. A selected item is left alone, as only the focused state is reset.
    if (previous && previous->state_ == isFocused && !previous->subListShown()) {
        previous->setState(isNormal);
        layoutItemInside(previous);
        RepaintItem(previous);
    }
    if (!item || item->IsDivider() || !item->Enabled() || item->subListShown())
        return;
    if (item->state_ == isNormal) {
        item->setState(isFocused);
        layoutItemInside(item);
        RepaintItem(item);
    }
    const TMenuOptions *sub = item->subListOptions();
    // A popup sub-list set to open on focus opens here, after those of the siblings were closed,
    // so two of them do not stand open side by side.
    if (sub && sub->ShowStyle() == ssPopup && sub->PopupWay() == pwFocus) {
        for (const auto &sibling : menus_->items_)
            if (sibling.get() != item && sibling->subListShown())
                sibling->SubMenus().Hide();
        if (item->hasSubItems())
            item->openSubListBesideItem();
    }
}

void TVelmoraMenuPanel::mouseMoveEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    if (dragging_) {
        // The distance is measured from the point of the press, not from the last move, so
        // rounding errors do not add up during a long drag.
        const int moved = vertical() ? p.y() - dragPoint_.y() : p.x() - dragPoint_.x();
        setSliderStart(dragStart_ + moved);
        return;
    }
    const bool inBar = barShown_ && barRect_.contains(p);
    const bool onSlider = inBar && sliderRect_.contains(p);
    const int onButton = !inBar ? 0 : firstRect_.contains(p) ? 1 : lastRect_.contains(p) ? 2 : 0;
    if (inBar && !barHovered_)
        setFocus(Qt::MouseFocusReason);
    // Changes on the bar repaint the whole panel, so this is done only when one of the three marks
    // really changes and not at each mouse move.
    if (inBar != barHovered_ || onSlider != sliderHovered_ || onButton != buttonHovered_) {
        barHovered_ = inBar;
        sliderHovered_ = onSlider;
        buttonHovered_ = onButton;
        PaintPanel();
    }
    // A disabled panel still tracks its scroll bar, but no longer marks items.
    if (!isEnabled())
        return;
    // Over the bar no item is marked, even though ItemAt might find one at an edge they share.
    setHot(inBar ? nullptr : ItemAt(p));
}

// Presses matter only on the scroll bar. Items act on release, so a press elsewhere is left
// without effect here.
void TVelmoraMenuPanel::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (!barShown_ || !barRect_.contains(p))
        return;
    const bool vert = vertical();
    if (scrollBar_->ScrollBarType() == stSlider && sliderRect_.contains(p)) {
        dragging_ = true;
        dragPoint_ = p;
        dragStart_ = vert ? sliderRect_.y() : sliderRect_.x();
        return;
    }
    const int button = firstRect_.contains(p) ? 1 : lastRect_.contains(p) ? 2 : 0;
    if (button != 0) {
        // Remembered even if the button cannot scroll, so that the release is still treated as
        // that of a button and does not click an item.
        buttonDown_ = button;
        if (button == 1 ? CanGoBack() : CanGoForward()) {
            // repeatScroll shortens the interval, so the long first wait has to be set again for
            // each press.
            repeat_.setInterval(firstRepeatMs);
            repeat_.start();
        }
        return;
    }
    if (scrollBar_->ScrollBarType() == stSlider && trackRect_.contains(p)) {
        // A press in the track moves the slider by its length toward it.
        const int start = vert ? sliderRect_.y() : sliderRect_.x();
        const int length = vert ? sliderRect_.height() : sliderRect_.width();
        const int at = vert ? p.y() : p.x();
        // With a slider from 30 to 50, a press at 70 moves it to 50 and one at 10 moves it to 10.
        // setSliderStart keeps the result within the track.
        setSliderStart(at < start ? start - length : start + length);
    }
}

void TVelmoraMenuPanel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (dragging_) {
        // The release that ends a drag does nothing more, even when the mouse has meanwhile moved
        // over an item.
        dragging_ = false;
        return;
    }
    if (buttonDown_ != 0) {
        const int button = buttonDown_;
        buttonDown_ = 0;
        repeat_.stop();
        // The press itself only started the timer, so a short click scrolls here, by one step.
        // Moving off the button before letting go cancels this step. Back is a positive change and
        // forward a negative one, as the offset is never above zero.
        if ((button == 1 ? firstRect_ : lastRect_).contains(p) && scrollBar_)
            ScrollBy(button == 1 ? scrollBar_->Increment() : -scrollBar_->Increment());
        return;
    }
    if (barShown_ && barRect_.contains(p))
        return;
    if (!isEnabled())
        return;
    if (TVelmoraMenuItem *item = ItemAt(p))
        item->Click();
}

void TVelmoraMenuPanel::repeatScroll() {
    // The timer also stops by itself when the end of the list is reached while the button is still
    // held.
    if (buttonDown_ == 0 || !scrollBar_ || !(buttonDown_ == 1 ? CanGoBack() : CanGoForward())) {
        repeat_.stop();
        return;
    }
    repeat_.setInterval(nextRepeatMs);
    ScrollBy(buttonDown_ == 1 ? scrollBar_->Increment() : -scrollBar_->Increment());
}

void TVelmoraMenuPanel::wheelEvent(QWheelEvent *event) {
    // Accepted even when nothing scrolls, so the wheel does not pass on to a widget underneath.
    event->accept();
    // The keyboard can mark an item while the mouse rests on the bar. Its sub-list is closed and
    // its focused look removed before the list moves under it.
    if (barHovered_ && hot_) {
        TVelmoraMenuItem *item = hot_;
        if (item->subListShown())
            item->SubMenus().Hide();
        if (item->state_ == isFocused) {
            item->setState(isNormal);
            layoutItemInside(item);
            RepaintItem(item);
        }
    }
    // During a drag or a held button the wheel is ignored, so that two gestures do not change the
    // offset at once.
    if (!barShown_ || dragging_ || buttonDown_ != 0 || !scrollBar_)
        return;
    // A wheel that reports only sideways motion is used as well. Just the sign counts: each event
    // scrolls one increment, however large the delta.
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta > 0 && CanGoBack())
        ScrollBy(scrollBar_->Increment());
    else if (delta < 0 && CanGoForward())
        ScrollBy(-scrollBar_->Increment());
}

void TVelmoraMenuPanel::keyPressEvent(QKeyEvent *event) {
    if (!menus_ || !isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    std::vector<TVelmoraMenuItem *> reachable;
    for (const auto &item : menus_->items_)
        if (item->Visible() && !item->IsDivider() && item->Enabled())
            reachable.push_back(item.get());
    // With nothing to move to, the key is still consumed.
    if (reachable.empty()) {
        event->accept();
        return;
    }
    // The items of the first column (the first row of a horizontal list).
    const auto sameLine = [&](const TVelmoraMenuItem *item) {
        return vertical() ? item->itemRect_.x() == reachable.front()->itemRect_.x()
                          : item->itemRect_.y() == reachable.front()->itemRect_.y();
    };
    // Counts the items that share the first one's cross position, which is the length of a column
    // and the size of a sideways step.
    const int perColumn =
        static_cast<int>(std::count_if(reachable.begin(), reachable.end(), sameLine));
    const auto at = std::find(reachable.begin(), reachable.end(), hot_);
    const int n = static_cast<int>(reachable.size());
    // Stays -1 when no item is marked or the marked one cannot be reached, for example a disabled
    // item under the mouse.
    const int current = at == reachable.end() ? -1 : static_cast<int>(at - reachable.begin());
    // Across the list a step is a whole column, along it one item.
    const int across = columns_ > 1 ? std::max(perColumn, 1) : 1;
    const bool vert = vertical();
    int next = current;
    switch (event->key()) {
    // With nothing marked, Up and Left begin at the last item, Down and Right at the first. In a
    // vertical list with columns of 4, Right goes from index 1 to 5, and Down from 1 to 2.
    case Qt::Key_Up: next = current < 0 ? n - 1 : current - (vert ? 1 : across); break;
    case Qt::Key_Down: next = current < 0 ? 0 : current + (vert ? 1 : across); break;
    case Qt::Key_Left: next = current < 0 ? n - 1 : current - (vert ? across : 1); break;
    case Qt::Key_Right: next = current < 0 ? 0 : current + (vert ? across : 1); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = n - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current >= 0)
            reachable[static_cast<size_t>(current)]->Click();
        event->accept();
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    // A step beyond either end is dropped; the selection does not run round to the other end.
    if (next < 0 || next >= n || next == current)
        return;
    TVelmoraMenuItem *item = reachable[static_cast<size_t>(next)];
    // Scrolling comes first, because it lays the list out again. setHot may open a sub-list beside
    // the item, which needs its final rectangle.
    scrollToItem(item);
    setHot(item);
}

void TVelmoraMenuPanel::scrollToItem(const TVelmoraMenuItem *item) {
    if (!barShown_ || columns_ > 1)
        return;
    const QRect &r = item->itemRect_;
    const bool vert = vertical();
    const int start = vert ? r.y() : r.x();
    const int end = vert ? bottom(r) : right(r);
    const int areaStart = vert ? itemArea_.y() : itemArea_.x();
    const int areaEnd = vert ? bottom(itemArea_) : right(itemArea_);
    // Moves by just the part that is out of view: an item ending at 140 in an area ending at 120
    // changes the offset by -20. An item longer than the area is judged by its start first.
    if (start < areaStart)
        setOffset(offset_ + (areaStart - start));
    else if (end > areaEnd)
        setOffset(offset_ - (end - areaEnd));
}

// A positive delta raises the offset toward zero, a negative one lowers it. A step may overshoot:
// -5 plus 20 gives 15, which the next layout brings back to 0.
void TVelmoraMenuPanel::ScrollBy(int delta) {
    if (delta == 0 || (delta > 0 && (offset_ == 0 || !CanGoBack())) ||
        (delta < 0 && !CanGoForward()))
        return;
    setOffset(offset_ + delta);
}

// Stores the offset as given; layoutScrollBar limits it during LayoutPanel. Each change lays out
// and paints the whole panel, so calls that change nothing return early.
void TVelmoraMenuPanel::setOffset(int offset) {
    if (offset == offset_)
        return;
    offset_ = offset;
    LayoutPanel();
    PaintPanel();
}

void TVelmoraMenuPanel::setSliderStart(int start) {
    const bool vert = vertical();
    const int trackStart = vert ? trackRect_.y() : trackRect_.x();
    const int trackEnd = vert ? bottom(trackRect_) : right(trackRect_);
    const int length = vert ? sliderRect_.height() : sliderRect_.width();
    // std::clamp needs an upper bound not below the lower one, which the inner std::max ensures
    // when the slider leaves no room in the track.
    start = std::clamp(start, trackStart, std::max(trackStart, trackEnd - length));
    // Turns slider travel back into an offset: 30 into the track at a ratio of 3.33 gives -100.
    setOffset(-static_cast<int>(std::lround((start - trackStart) * ratio_)));
}

void TVelmoraMenuPanel::enterEvent(QEnterEvent *) { MouseEntering(); }

void TVelmoraMenuPanel::leaveEvent(QEvent *) { MouseLeaving(); }

void TVelmoraMenuPanel::MouseLeaving() {
    // Taken before the marks are cleared, to know afterwards whether the bar needs repainting.
    // setHot repaints just the item that loses its mark.
    const bool barMarks = barHovered_ || sliderHovered_ || buttonHovered_ != 0;
    barHovered_ = sliderHovered_ = false;
    buttonHovered_ = 0;
    setHot(nullptr);
    if (barMarks)
        PaintPanel();
}

// Measures the item in all states from normal to selected and takes the largest value of each
// part, so a size chosen from the result does not depend on the current state. Item margins,
// padding and borders are included, so it describes the whole slot.
QSize naturalItemSize(const TVelmoraMenuItem &item, const TMenuOptions &o) {
    int iconW = 0, iconH = 0, capW = 0, capH = 0, borderH = 0, borderV = 0;
    for (int state = isNormal; state <= isSelected; ++state) {
        const TMenuStyle &style = item.Styles().ForState(state);
        const TIconOptions &icon = style.IconOptions();
        if (icon.Visible()) {
            const QSize s = iconSize(item, icon, state);
            iconW = std::max(iconW, s.width() + icon.Margins().Horizontal());
            iconH = std::max(iconH, s.height() + icon.Margins().Vertical());
        }
        const TCaptionOptions &caption = style.CaptionOptions();
        const QSize text = captionExtent(caption, item.Caption());
        capW = std::max(capW, text.width() + caption.Margins().Horizontal());
        capH = std::max(capH, text.height() + caption.Margins().Vertical());
        borderH = std::max(borderH, style.BorderOptions().Horizontal());
        borderV = std::max(borderV, style.BorderOptions().Vertical());
    }
    const bool sideBySide = o.GlyphLayout() == glGlyphLeft || o.GlyphLayout() == glGlyphRight;
    QSize s = sideBySide ? QSize(iconW + capW, iconH) : QSize(iconW, iconH + capH);
    s.rwidth() += o.Margins().Horizontal() + o.Padding().Horizontal() + borderH;
    s.rheight() += o.Margins().Vertical() + o.Padding().Vertical() + borderV;
    return s;
}

TVelmoraPopupPanel::TVelmoraPopupPanel(QWidget *parent)
    : TVelmoraMenuPanel(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    // Keeps the popup from taking activation from the window it opens over.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(200, 200);
}

// Adds up the list in its own axes, across and along, and turns these into width and height at the
// end. A dimension that is not automatic keeps its present value.
void TVelmoraPopupPanel::AutoSizePanel() {
    TVelmoraMenus *menus = Menus();
    if ((!autoWidth_ && !autoHeight_) || !menus)
        return;
    const TMenuOptions &o = menus->MenuOptions();
    if (autoWidth_ != autoHeight_)
        LayoutPanel(); // the column count decides the fixed dimension
    const bool vert = o.IsVertical();
    const bool autoAcross = vert ? autoWidth_ : autoHeight_;
    const bool autoAlong = vert ? autoHeight_ : autoWidth_;
    const int minAcross = vert ? minWidth_ : minHeight_;
    int across = (vert ? o.Margins().Horizontal() : o.Margins().Vertical()) + o.Size();
    int along = 0;
    for (int i = 0; i < menus->Count(); ++i) {
        const TVelmoraMenuItem &item = *menus->Items(i);
        if (!item.Visible())
            continue;
        if (item.IsDivider()) {
            const TDividerOptions &d = o.DividerOptions();
            // A divider adds to the length only; it has no caption or icon that could widen the
            // list.
            along += (vert ? d.Margins().Vertical() : d.Margins().Horizontal()) + d.Size();
            continue;
        }
        const QSize natural = naturalItemSize(item, o);
        across = std::max(across, vert ? natural.width() : natural.height());
        if (autoAcross)
            across = std::max(across, minAcross);
        along += (vert ? o.Margins().Vertical() : o.Margins().Horizontal()) + o.Size();
    }
    // Only reached when the length is fixed and the cross size is automatic. The cross size
    // measured is that of one column, so it is multiplied by the columns that the layout above
    // found.
    if (!autoAlong && !ScrollBarShown() && o.Wrapable() && Columns() > 1)
        across *= Columns();
    int w = vert ? across : along;
    int h = vert ? along : across;
    if (!autoWidth_)
        w = width();
    if (!autoHeight_)
        h = height();
    const TMenuContainerOptions &c = o.ContainerOptions();
    // The padding is added only to a dimension that was just measured: a
    // fixed one would otherwise grow by it at every popup.
    if (autoWidth_) {
        w += c.BorderOptions().Horizontal();
        if (c.AutoWidth())
            w += c.Padding().Horizontal();
    }
    if (autoHeight_) {
        h += c.BorderOptions().Vertical();
        if (c.AutoHeight())
            h += c.Padding().Vertical();
    }
    // The sums can go below zero with negative options, so they are limited here. If the panel is
    // visible, the change of size leads to resizeEvent, which lays it out and paints it again.
    resize(std::max(w, 0), std::max(h, 0));
}

} // namespace paramset::listmenu
