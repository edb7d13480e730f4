// One menu item: its layout inside the rectangle its collection gives it, its
// painting, and what the mouse and the selection and expansion rules do to it.
#include "paramcenter/menubar/hintwindow.h"
#include "paramcenter/menubar/popuppanel.h"
#include "paramcenter/menubar/stackaxis.h"
#include "paramcenter/menubar/vmmenus.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace paramset::menubar {

namespace {

// r cut to `length` at its leading edge along the stacking axis.
TRect cutLeading(TRect r, const TStackAxis &axis, int length) {
    // With miaTop, 0 to 100 cut to 30 gives 0 to 30; with miaBottom the leading edge is the
    // bottom, so it gives 70 to 100.
    axis.Trailing(r) = axis.Leading(r) + axis.Step() * length;
    return r;
}

// The edge of r on the far side of the stacking direction, past margins m.
int farEdge(const TRect &r, const TMargins &m, const TStackAxis &axis) {
    return axis.Trailing(r) + axis.Step() * axis.TrailingMargin(m);
}

// Moves the item's trailing edge and the remaining rectangle's leading edge.
void advance(TRect &bounds, TRect &remaining, const TStackAxis &axis, int edge) {
    // Both edges get the same coordinate, so the next part starts exactly where this one ends.
    axis.Trailing(bounds) = axis.Leading(remaining) = edge;
}

int textFlagsForMeasure(const TMenuTitle &title) {
    // With the mnemonic flag the & that marks the accelerator is not measured as a character of
    // its own.
    return Qt::TextSingleLine | Qt::TextExpandTabs |
           (title.ShowAccelChar() ? Qt::TextShowMnemonic : 0);
}

} // namespace

// Items of a root collection get a null parent here; the walks up the tree end on that.
TVmMenuItem::TVmMenuItem(TVmMenus &collection)
    : collection_(collection), parentItem_(collection.ParentItem()) {
    styles_.SetOnChange([this] { Changed(); });
}

// Creates the sub-list on first use, with the settings its parent collection passes on. Code that
// only wants to know whether there are sub-items should ask HasSubItems, which creates nothing.
TVmMenus &TVmMenuItem::SubMenus() {
    if (!subMenus_) {
        subMenus_ = std::make_unique<TVmMenus>(this);
        collection_.PassOnTo(*subMenus_);
        subMenus_->SetChangeHandler([this](TVmMenus *, bool needLayout) {
            // A change that needs no layout matters to this item only while the sub-list is drawn
            // inside it.
            if (needLayout || ShowsInline())
                Changed();
        });
    }
    return *subMenus_;
}

// A sub-list whose items are all hidden counts as none, so the item then clicks and paints like a
// plain one.
bool TVmMenuItem::HasSubItems() const { return subMenus_ && subMenus_->HasVisibleItems(); }

TVmMenuItem::~TVmMenuItem() {
    // Every collection up to the root may still point at this item.
    for (TVmMenus *c = &collection_; c; c = c->parentItem_ ? &c->parentItem_->collection_ : nullptr)
        c->ForgetItem(this);
}

int TVmMenuItem::Index() const { return collection_.IndexOf(this); }

void TVmMenuItem::Changed() { collection_.ItemChanged(); }

void TVmMenuItem::SetTitle(const QString &title) { SetAndReport(title_, title); }

void TVmMenuItem::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Only the display state is replaced; selected_ and expanded_ keep their values.
    state_ = enabled ? msNormal : msDisable;
    Changed();
}

void TVmMenuItem::SetShowDivider(bool show) { SetAndReport(showDivider_, show); }

void TVmMenuItem::SetVisible(bool visible) { SetAndReport(visible_, visible); }

void TVmMenuItem::SetBadgeCount(int count) { SetAndReport(badgeCount_, count); }

void TVmMenuItem::SetBadgePicture(const QImage &picture) {
    badgePicture_ = picture;
    Changed();
}

// The sub-list's own container decides between inline and popup, not the collection this item
// stands in.
bool TVmMenuItem::ShowsInline() const {
    return expanded_ && subMenus_ && subMenus_->MenuContainer().DisplayStyle() == dsExpand;
}

TVmMenuItem *TVmMenuItem::TopLevelAncestor() {
    TVmMenuItem *item = this;
    while (item->parentItem_)
        item = item->parentItem_;
    return item;
}

// ---- selection and expansion

void TVmMenuItem::SetSelected(bool selected) {
    if (!selected) {
        if (!canSelected_ || !selected_)
            return;
        selected_ = false;
        // The look is reset only if it was the selected one; an expanded or disabled item keeps
        // its state.
        if (state_ == msSelected) {
            state_ = msNormal;
            Changed();
        }
        return;
    }
    if (!canSelected_ || selected_)
        return;
    bool can = true;
    // The handler refuses the selection by setting `can` to false; nothing has been changed up to
    // this point.
    if (OnSelected)
        OnSelected(this, can);
    if (!can)
        return;
    collection_.SelectAfterVeto(this);
}

// Finishes a selection that OnSelected has already allowed, for both SetSelected and Click, so the
// event is raised once per attempt.
void TVmMenus::SelectAfterVeto(TVmMenuItem *item) {
    if (!container_.MultiSelect()) {
        // Climbs as long as the enclosing collection is single-select and clears from the highest
        // one reached. If the root allows multiple selection but a sub-list does not, clearing
        // starts at that sub-list and the root's other items keep their selection.
        TVmMenus *top = this;
        while (top->parentItem_ && !top->parentItem_->collection_.container_.MultiSelect())
            top = &top->parentItem_->collection_;
        top->ClearSelection();
    }
    // The flags are set after the clearing, which could otherwise take them away again.
    item->selected_ = true;
    item->state_ = msSelected;
    item->Changed();
}

void TVmMenuItem::SetExpanded(bool expanded) {
    // Disabled items, items without visible sub-items and popup sub-lists ignore the call, as does
    // a repeated value. The HasSubItems test also guarantees that subMenus_ exists for the rest of
    // the method.
    if (!enabled_ || !HasSubItems() || subMenus_->MenuContainer().DisplayStyle() != dsExpand ||
        expanded_ == expanded)
        return;
    TVmMenus &sub = *subMenus_;
    if (expanded) {
        bool can = true;
        if (OnExpanded)
            OnExpanded(this, can);
        if (!can)
            return;
        // The collapse runs before expanded_ is set; the other way round it would close this item
        // as well.
        if (!collection_.MenuContainer().MultiExpand())
            collection_.CollapseAll();
        expanded_ = true;
        state_ = msExpanded;
        Changed();
        return;
    }
    expanded_ = false;
    if (state_ != msExpanded)
        return;
    state_ = msNormal;
    const TMenuContainer &c = sub.MenuContainer();
    if (c.ClearSelectionOnHide() || c.DeepCollapse()) {
        // The sub-list's handler is taken off while it is cleared and collapsed, so that those
        // steps do not each report upward; the single Changed at the end covers them all.
        auto handler = std::move(sub.onChange_);
        // A moved-from handler need not be empty, so it is emptied explicitly.
        sub.onChange_ = nullptr;
        if (c.ClearSelectionOnHide())
            sub.ClearSelection();
        if (c.DeepCollapse())
            sub.CollapseAll();
        sub.onChange_ = std::move(handler);
    }
    Changed();
}

// ---- mouse

void TVmMenuItem::MouseEnter() {
    bool popupShown = false;
    if (enabled_) {
        // Selected and expanded items keep their look under the mouse; only a normal one turns
        // focused and may open its popup.
        if (state_ == msNormal) {
            state_ = msFocused;
            Changed();
            // Popups under other top-level items close first, while the branch holding this item
            // stays open.
            collection_.RootCollection().HidePopupsExcept(TopLevelAncestor());
            if (HasSubItems() && subMenus_->MenuContainer().DisplayStyle() == dsPopup &&
                subMenus_->MenuContainer().AutoPopup() && !subMenus_->PopupOpen()) {
                popupShown = true;
                subMenus_->ShowPopup();
                // Opening a panel returns only once the panel has closed, so by now the focused
                // look is out of date.
                state_ = msNormal;
                Changed();
            }
        }
        if (OnMouseEnter)
            OnMouseEnter(this);
    }
    // After a popup has been shown the mouse may be elsewhere, so no tip is started for this item.
    if (!popupShown) {
        ShowTitleTip();
        StartHint();
    }
}

void TVmMenuItem::MouseLeave() {
    // This comes before the enabled check because MouseEnter starts tips for disabled items too.
    RemoveTips();
    if (!enabled_)
        return;
    if (subMenus_ && subMenus_->MenuContainer().DisplayStyle() == dsPopup &&
        subMenus_->PopupOpen()) {
        TVmMenus &sub = *subMenus_;
        if (TPopupPanel *panel = sub.PopupPanel()) {
            // The position is tested in the panel's own coordinates: a mouse that left the item
            // for its panel keeps both the popup and the item's state.
            const QPoint p = panel->mapFromGlobal(QCursor::pos());
            if (p.x() < 0 || p.y() < 0 || p.x() > panel->width() || p.y() > panel->height()) {
                state_ = msNormal;
                sub.HidePopup();
            }
        } else {
            state_ = msNormal;
        }
        Changed();
    } else if (state_ == msFocused) {
        state_ = msNormal;
        Changed();
    }
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// OnClick is raised first, whatever follows. An item with sub-items then expands, collapses or
// opens its popup and is never selected by the click; only one without them goes on to the
// selection.
void TVmMenuItem::Click() {
    if (!enabled_)
        return;
    if (OnClick)
        OnClick(this);
    if (HasSubItems()) {
        TVmMenus &sub = *subMenus_;
        const TMenuContainer &c = sub.MenuContainer();
        if (c.DisplayStyle() == dsExpand) {
            SetExpanded(!expanded_);
        } else if (!c.AutoPopup()) {
            // With AutoPopup the mouse entering opens the list, so the click opens it only when
            // that option is off.
            state_ = msFocused;
            Changed();
            if (!sub.PopupOpen()) {
                // Other popups of this collection close before the new one opens.
                collection_.HidePopupsExcept(nullptr);
                sub.ShowPopup();
            }
        }
        return;
    }
    if (!canSelected_ || state_ == msSelected)
        return;
    // The veto comes first: a refused click leaves every selection as it was.
    bool can = true;
    // The handler is asked here and not through SetSelected, because the clearing and the closing
    // of popups must wait for its answer, and it should be asked only once.
    if (OnSelected)
        OnSelected(this, can);
    if (!can)
        return;
    // This runs whatever MultiSelect says, whereas SetSelected clears only through
    // SelectAfterVeto, when multiple selection is off.
    collection_.ClearSelection();
    // A choice made inside a popup closes popups from the top-level item's sub-list down, however
    // deep the chosen item lies.
    if (collection_.ShownAsPopup())
        TopLevelAncestor()->SubMenus().HidePopupsExcept(nullptr);
    collection_.SelectAfterVeto(this);
}

// ---- tips and hints

void TVmMenuItem::RemoveTips() {
    // The title tip belongs to the item, while the hint belongs to its collection, so each is
    // withdrawn in its own place.
    if (titleTip_)
        titleTip_->ReleaseHandle();
    collection_.RemoveHint();
}

void TVmMenuItem::ShowTitleTip() {
    if (titleTip_)
        titleTip_->ReleaseHandle();
    // Title tips are limited to columns shown in the control itself.
    if (collection_.ShownAsPopup() || !isColumn(collection_.MenuContainer().ItemAlign()))
        return;
    QWidget *host = collection_.HostControl();
    if (!host)
        return;
    const int n = MeasureItem();
    const TMenuStyle &normal = styles_.NormalStyle();
    if (bounds_.Width() >= n + normal.Margins().Horizontal() + normal.Padding().Horizontal() +
                               normal.Border().HorzWidth())
        return;
    // Over the item's own row, from just inside it: below it the tip would
    // cover the next item.
    const QPoint p = host->mapToGlobal(QPoint(bounds_.Left + 1, content_.Top));
    if (!titleTip_)
        titleTip_ = std::make_unique<TVelmoraHintWindow>();
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(10);
    titleTip_->SetLook(font, Qt::black, Qt::white);
    // The tip is as wide as the measured item and no taller than the item's own rectangle, which
    // keeps it off the row below.
    titleTip_->ActivateHint(
        QRect(p.x() + 10, p.y(), n, std::min(content_.Height(), bounds_.Height())), title_);
}

void TVmMenuItem::StartHint() {
    if (!showHint_ || hint_.isEmpty())
        return;
    // The collection's earlier hint goes first, so one prepared for another item cannot appear
    // later.
    collection_.RemoveHint();
    QWidget *host = collection_.HostControl();
    if (!host)
        return;
    // Below a row's item (nothing of the row is there), beside a column's:
    // below a column's item it would cover the next one.
    const bool column = isColumn(collection_.MenuContainer().ItemAlign());
    const QPoint p = column ? host->mapToGlobal(QPoint(host->width() - 5, bounds_.Top - 3))
                            : host->mapToGlobal(QPoint(bounds_.Left + 1, bounds_.Bottom - 1));
    const QFont font = CurrentStyle().Title().Font().font();
    const QFontMetrics metrics(font);
    // The offsets cancel those above: in a column the hint starts exactly at the host's right
    // edge, level with the item's top (width - 5 + 5, top - 3 + 3). In a row it starts 6 right of
    // the item's left edge and 2 below its bottom. The extra 20 leaves room around the text.
    const QRect rect(p.x() + 5, p.y() + 3, metrics.horizontalAdvance(hint_) + 20, metrics.height());
    collection_.PrepareHint(this, rect, hint_, font);
}

// ---- measuring

int TVmMenuItem::MeasureItem() const {
    const TMenuStyle &style = CurrentStyle();
    const TMenuTitle &title = style.Title();
    const TMenuIcon &icon = style.Icon();
    const TSubMenuSign &sign = style.SubMenuSign();
    const QSize text = QFontMetrics(title.Font().font()).size(textFlagsForMeasure(title), title_);
    const bool withSign = HasSubItems() && sign.Visible();
    const TPopupPosion pops = withSign ? subMenus_->MenuContainer().PopupPosion() : ppRightDown;
    const bool beside = style.GlyphLayout() == glGlyphLeft || style.GlyphLayout() == glGlyphRight;
    if (isColumn(collection_.MenuContainer().ItemAlign())) {
        const int t = text.width() + title.Margins().Horizontal() + title.Padding().Horizontal() +
                      title.Border().HorzWidth();
        const int i = icon.Margins().Horizontal() + icon.Border().HorzWidth() + icon.Size();
        // Parts side by side add up in width, and parts above each other need the larger width. An
        // icon taking 20 and a title taking 80 need 100 beside each other but 80 when stacked. The
        // row branch below does the reverse for heights.
        int e = beside ? i + t : std::max(t, i);
        // This relies on the order of TPopupPosion: the values from ppLeftUp on put the sign at
        // the left or right, where it adds width. The four before it put it at the top or bottom,
        // where it adds height in the row branch.
        if (withSign && pops >= ppLeftUp)
            e += sign.Margins().Horizontal() + sign.Border().HorzWidth() + sign.Size();
        return e + style.Margins().Horizontal() + style.Padding().Horizontal() +
               style.Border().HorzWidth();
    }
    const int t = text.height() + title.Margins().Vertical() + title.Padding().Vertical() +
                  title.Border().VertWidth();
    const int i = icon.Margins().Vertical() + icon.Border().VertWidth() + icon.Size();
    int e = beside ? std::max(t, i) : i + t;
    if (withSign && pops <= ppDownRight)
        e += sign.Margins().Vertical() + sign.Border().VertWidth() + sign.Size();
    return e + style.Margins().Vertical() + style.Padding().Vertical() + style.Border().VertWidth();
}

// ---- layout

void TVmMenuItem::ClearGeometry() {
    bounds_ = content_ = divider_ = sign_ = icon_ = titleRect_ = {};
}

// Takes the space still free, places this item at its leading edge and returns what is left for
// the next one. A hidden item returns r unchanged and keeps empty rectangles, so it uses no room.
TRect TVmMenuItem::Layout(TRect r) {
    ClearGeometry();
    if (!visible_)
        return r;
    const TStackAxis a(collection_.MenuContainer().ItemAlign());
    const TMenuDivider &divider = collection_.MenuContainer().Divider();
    // The bounds begin as all the free space; each part placed then pulls the trailing edge to its
    // own end.
    bounds_ = r;
    auto placeDivider = [&] {
        // In a miaTop list starting at 0, a divider of size 1 with margins of 2 lies from 2 to 3,
        // and the next part starts at 5.
        divider_ = cutLeading(divider.Margins().Reduce(r), a, divider.Size());
        advance(bounds_, r, a, farEdge(divider_, divider.Margins(), a));
    };
    // Begin means the leading edge, so in a miaBottom list this divider lies below the item.
    if (showDivider_ && divider.DividerPosion() == dpBegin)
        placeDivider();
    const TMenuStyle &style = CurrentStyle();
    auto placeBody = [&] {
        // The cut includes the style's margins, which are taken off again further down: a size of
        // 30 with margins of 2 on both sides uses 34 and leaves a content of 30. That is also why
        // advance gets no margins here.
        content_ = cutLeading(r, a, style.Size() + a.Margins(style.Margins()));
        advance(bounds_, r, a, farEdge(content_, TMargins(), a));
    };
    auto placeSubList = [&] {
        if (!ShowsInline())
            return;
        TVmMenus &sub = *subMenus_;
        // The sub-list is laid out in the remaining space, and the rectangle it used tells how far
        // this item reaches.
        sub.LayoutItems(r);
        if (!sub.usedRect_.IsEmpty())
            advance(bounds_, r, a, farEdge(sub.usedRect_, sub.container_.Margins(), a));
        else if (state_ == msExpanded)
            state_ = msNormal;
        sub.viewRect_ = sub.usedRect_;
    };
    // When placing from the far end, the sub-list goes first so that it still ends up below or to
    // the right of its item's body.
    if (!a.FromLast()) {
        placeBody();
        placeSubList();
    } else {
        placeSubList();
        placeBody();
    }
    if (showDivider_ && divider.DividerPosion() == dpEnd)
        placeDivider();

    // From here on the rectangles nest inward: content_ loses the margins, then the border, then
    // the padding, and avail is what the sign, icon and title share.
    content_ = style.Margins().Reduce(content_);
    const TRect inner = style.Border().ContentRect(content_);
    TRect avail = style.Padding().Reduce(inner);

    const TSubMenuSign &sign = style.SubMenuSign();
    // The sign takes its strip first and shrinks avail. With avail from 0 to 100, a sign of 10 at
    // the right and margins of 2, the sign lies from 88 to 98 and avail ends at 86.
    if (HasSubItems() && sign.Visible()) {
        const TMargins &m = sign.Margins();
        sign_ = m.Reduce(avail);
        switch (subMenus_->MenuContainer().PopupPosion()) {
        case ppUpLeft:
        case ppUpRight:
            sign_.Bottom = sign_.Top + sign.Size();
            avail.Top = sign_.Bottom + m.Bottom();
            break;
        case ppDownLeft:
        case ppDownRight:
            sign_.Top = sign_.Bottom - sign.Size();
            avail.Bottom = sign_.Top - m.Top();
            break;
        case ppLeftUp:
        case ppLeftDown:
            sign_.Right = sign_.Left + sign.Size();
            avail.Left = sign_.Right + m.Right();
            break;
        case ppRightUp:
        case ppRightDown:
            sign_.Left = sign_.Right - sign.Size();
            avail.Right = sign_.Left - m.Left();
            break;
        }
    }

    const TMenuIcon &icon = style.Icon();
    const TMenuTitle &title = style.Title();
    if (icon.Visible()) {
        const TMargins &im = icon.Margins();
        icon_ = im.Reduce(avail);
        switch (style.GlyphLayout()) {
        case glGlyphLeft: icon_.Right = icon_.Left + icon.Size(); break;
        case glGlyphRight: icon_.Left = icon_.Right - icon.Size(); break;
        case glGlyphTop: icon_.Bottom = icon_.Top + icon.Size(); break;
        case glGlyphBottom: icon_.Top = icon_.Bottom - icon.Size(); break;
        }
        if (title.Visible()) {
            const TMargins &tm = title.Margins();
            titleRect_ = tm.Reduce(avail);
            switch (style.GlyphLayout()) {
            // The edge facing the icon is set again from the icon's edge plus both margins between
            // them: an icon ending at 20 with a right margin of 2 and a title margin of 3 puts the
            // title at 25.
            case glGlyphLeft: titleRect_.Left = icon_.Right + im.Right() + tm.Left(); break;
            case glGlyphRight: titleRect_.Right = icon_.Left - im.Left() - tm.Right(); break;
            case glGlyphTop: titleRect_.Top = icon_.Bottom + im.Bottom() + tm.Top(); break;
            case glGlyphBottom: titleRect_.Bottom = icon_.Top - im.Top() - tm.Bottom(); break;
            }
        }
        // The padding comes off only now, because the title is placed from the icon's full box;
        // the icon's padding is thus part of its size.
        icon_ = icon.Padding().Reduce(icon_);
    } else if (title.Visible()) {
        titleRect_ = title.Margins().Reduce(avail);
    }
    return r;
}

// ---- painting

void TVmMenuItem::Paint(QPainter &canvas) const {
    // Paints from the rectangles of the last Layout, so that has to run after any change of size
    // or content. The order sets what covers what: the sub-list comes after the item's own parts,
    // then the badge, and OnPaint draws last over everything.
    const TMenuStyle &style = CurrentStyle();
    style.Paint(canvas, content_);
    if (style.Icon().Visible())
        style.Icon().Paint(canvas, icon_);
    if (style.Title().Visible()) {
        style.Title().Paint(canvas, titleRect_);
        style.Title().PaintText(canvas, titleRect_, title_);
    }
    if (HasSubItems() && style.SubMenuSign().Visible())
        style.SubMenuSign().Paint(canvas, sign_);
    if (showDivider_)
        collection_.MenuContainer().Divider().Paint(canvas, divider_);
    if (ShowsInline())
        subMenus_->PaintItems(canvas);
    if (badgeCount_ > 0)
        PaintBadge(canvas);
    if (OnPaint)
        OnPaint(const_cast<TVmMenuItem *>(this), canvas, content_);
}

QString TVmMenuItem::BadgeText(int count) {
    // 99 is still written out, and 100 is the first count shown as 99+.
    return count < 100 ? QString::number(count) : QStringLiteral("99+");
}

TRect TVmMenuItem::BadgeBox() const {
    // An empty box means no badge, and PaintBadge relies on that to return early.
    if (badgeCount_ <= 0)
        return {};
    const QSize size = badgePicture_.isNull() ? QSize(23, 15) : badgePicture_.size();
    // The box hangs in the content's top right corner. With the content's right edge at 200, its
    // top at 10 and no picture, it covers 177 to 200 across and 10 to 25 down.
    return {content_.Right - size.width(), content_.Top, content_.Right,
            content_.Top + size.height()};
}

void TVmMenuItem::PaintBadge(QPainter &canvas) const {
    const TRect box = BadgeBox();
    if (box.IsEmpty())
        return;
    // The pen, brush, font and render hint set below must not leak into OnPaint or the items
    // painted afterwards.
    canvas.save();
    if (!badgePicture_.isNull()) {
        canvas.drawImage(QPoint(box.Left, box.Top), badgePicture_);
    } else {
        canvas.setRenderHint(QPainter::Antialiasing, true);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor(255, 0, 0));
        canvas.drawEllipse(box.toQRect());
        canvas.setRenderHint(QPainter::Antialiasing, false);
    }
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(9);
    canvas.setFont(font);
    canvas.setPen(Qt::white);
    canvas.setBackgroundMode(Qt::TransparentMode);
    const QString text = BadgeText(badgeCount_);
    const QSize size = QFontMetrics(font).size(Qt::TextSingleLine, text);
    // Centred in the 23 x 15 frame even when a picture sets another box.
    const int x = box.Left + (23 - size.width()) / 2;
    const int y = box.Top + (15 - size.height()) / 2;
    canvas.drawText(QRect(QPoint(x, y), size), Qt::AlignLeft | Qt::AlignTop, text);
    canvas.restore();
}

} // namespace paramset::menubar
