// velmoramenus.cpp: items, their states, selection, radio groups, and
// showing and hiding a collection.
#include "paramcenter/listmenu/velmoramenus.h"

#include "paramcenter/listmenu/popuploop.h"
#include "paramcenter/listmenu/velmoramenupanel.h"

#include <QBitmap>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

namespace paramset::listmenu {

// An owner of null marks a root list; otherwise it is the item this list opens from. Every option
// change goes through Update, which ignores it unless a visible panel is showing this list.
TVelmoraMenus::TVelmoraMenus(TVelmoraMenuItem *owner) : owner_(owner) {
    options_.SetOnChange([this] { Update(); });
}

// Clearing the shared flag comes first: a ShowAt still waiting in its popup loop holds a copy of
// it and reads it afterwards, to learn that this object may no longer be touched.
TVelmoraMenus::~TVelmoraMenus() {
    *alive_ = false;
    options_.SetOnChange(nullptr);
    if (panel_ && panel_->Menus() == this)
        panel_->SetMenus(nullptr);
    items_.clear();
    ownPanel_.reset();
}

// The collection owns the new item, so the returned pointer is good only until Delete, Clear or
// the collection's destruction.
TVelmoraMenuItem *TVelmoraMenus::Add() {
    items_.push_back(std::make_unique<TVelmoraMenuItem>(this));
    Update();
    return items_.back().get();
}

// An index out of range is ignored. The item's sub-list is hidden while the item still exists,
// because hiding resets the owner's state and repaints it.
void TVelmoraMenus::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    items_[static_cast<size_t>(index)]->hideSubList();
    // The panel holds a bare pointer to its hot item. It is dropped whichever item goes, so it
    // can't point at freed memory.
    if (panel_)
        panel_->hot_ = nullptr;
    items_.erase(items_.begin() + index);
    Update();
}

void TVelmoraMenus::Clear() {
    if (items_.empty())
        return;
    for (auto &item : items_)
        item->hideSubList();
    if (panel_)
        panel_->hot_ = nullptr;
    items_.clear();
    Update();
}

void TVelmoraMenus::BeginUpdate() { ++updateLock_; }

// Each call ends in Update, which returns while the count is above zero, so with nested pairs only
// the outermost one refreshes. A surplus EndUpdate leaves the count at zero.
void TVelmoraMenus::EndUpdate() {
    if (updateLock_ > 0)
        --updateLock_;
    Update();
}

int TVelmoraMenus::IndexOf(const TVelmoraMenuItem *item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

bool TVelmoraMenus::HasVisibleItems() const {
    for (const auto &item : items_)
        if (item->Visible())
            return true;
    return false;
}

TVelmoraMenus *TVelmoraMenus::Root() {
    TVelmoraMenus *menus = this;
    while (menus->owner_)
        menus = menus->owner_->Collection();
    return menus;
}

void TVelmoraMenus::SetPanel(TVelmoraMenuPanel *panel) {
    if (panel_ == panel)
        return;
    TVelmoraMenuPanel *old = panel_;
    // The field changes before either panel is told, so a SetPanel coming back from SetMenus with
    // the same panel ends at the check above.
    panel_ = panel;
    if (old && old->Menus() == this)
        old->SetMenus(nullptr);
    if (panel && panel->Menus() != this)
        panel->SetMenus(this);
}

void TVelmoraMenus::SetShown(bool shown) {
    if (shown_ == shown)
        return;
    shown_ = shown;
    Update();
}

// A list that has become empty is still painted, without a layout, so that its old items leave the
// screen.
void TVelmoraMenus::Update() {
    if (updateLock_ > 0 || !panel_ || panel_->Menus() != this || !panel_->isVisible())
        return;
    if (!items_.empty())
        panel_->LayoutPanel();
    panel_->PaintPanel();
}

// Creates the panel of a sub-list on first use and keeps it for later showings. The minimum sizes
// and the parent's scroll bar options are taken only at that creation.
TVelmoraPopupPanel *TVelmoraMenus::ownPopupPanel() {
    if (!ownPanel_) {
        ownPanel_ = std::make_unique<TVelmoraPopupPanel>();
        ownPanel_->SetMinWidth(options_.ContainerOptions().MinWidth());
        ownPanel_->SetMinHeight(options_.ContainerOptions().MinHeight());
        if (owner_ && owner_->Collection()->Panel())
            ownPanel_->SetScrollBarOptions(owner_->Collection()->Panel()->ScrollBarOptions());
    }
    SetPanel(ownPanel_.get());
    return ownPanel_.get();
}

// Shows the list as a popup and returns only once it has closed. It does nothing unless the list
// is active and has items, and Hide clears the active flag of a popup, so SetActive(true) is
// needed before each showing. A root list must already have a TVelmoraPopupPanel.
void TVelmoraMenus::ShowAt(const QPoint &globalPoint, QWidget *host) {
    if (!active_ || items_.empty())
        return;
    auto *panel = owner_ ? ownPopupPanel() : qobject_cast<TVelmoraPopupPanel *>(panel_.data());
    if (!panel || !host)
        return;
    if (shown_ && panel->isVisible())
        return; // already open: its loop is running
    shown_ = true;
    isPopup_ = true;
    panel->SetHost(host);
    panel->SetMenus(this);
    // Sizing comes before placing, since both the bottom check and the rounded mask use the
    // panel's final size.
    panel->AutoSizePanel();
    // Only a list passing the host's bottom moves, up to 3 pixels above it;
    // its top may then lie above the host.
    QPoint local = host->mapFromGlobal(globalPoint);
    // With a host 400 high, a list 120 high asked for at y 350 would end at 470, so it moves to
    // 400 - 120 - 3 = 277.
    if (local.y() + panel->height() > host->height())
        local.setY(host->height() - panel->height() - 3);
    panel->move(host->mapToGlobal(local));
    // The list is one of the host's windows: a modal host lets its input
    // through, and the window manager keeps it above the host.
    panel->winId();
    // The winId call above forces the native window into being; before that, windowHandle could be
    // null.
    if (QWindow *window = panel->windowHandle())
        window->setTransientParent(host->window()->windowHandle());
    const TRoundOptions &round = options_.ContainerOptions().RoundOptions();
    // The options give the corner's full width and height, the path wants radii: 10 becomes 5. The
    // panel is reused, so a mask from an earlier showing has to be cleared when the corners are
    // square.
    if (round.IsRounded()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, panel->width(), panel->height()), round.Width() / 2.0,
                             round.Height() / 2.0);
        panel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    } else {
        panel->clearMask();
    }
    panel->show();
    panel->raise();
    // Called directly rather than through Update, so an open BeginUpdate can't leave the popup
    // undrawn.
    panel->LayoutPanel();
    panel->PaintPanel();
    if (owner_) {
        owner_->setState(isFocused);
        owner_->repaint();
    }
    // Handlers run inside the loop may destroy this collection. The local copy of the pointer
    // outlives it, and members are used afterwards only if the flag still holds.
    const std::shared_ptr<bool> alive = alive_;
    PopupLoop loop(panel);
    try {
        loop.exec();
    } catch (...) {
        if (*alive)
            Hide();
        throw;
    }
    if (*alive)
        Hide();
}

// Closes nested lists first, each doing the same for its own items. A popup has its panel hidden
// and becomes inactive; a list shown in place is only refreshed. Last, the owner item returns to
// normal unless it is disabled.
void TVelmoraMenus::Hide() {
    for (auto &item : items_)
        if (item->subListShown())
            item->subMenus_->Hide();
    const bool wasShown = shown_;
    shown_ = false;
    // Both flags drop before the panel hides, so a Hide arriving during that call doesn't hide it
    // again.
    if (isPopup_) {
        active_ = false;
        isPopup_ = false;
        if (panel_)
            panel_->hide();
    } else if (wasShown) {
        Update();
    }
    if (owner_ && owner_->state_ != isDisabled && owner_->state_ != isNormal) {
        owner_->setState(isNormal);
        owner_->repaint();
    }
}

void TVelmoraMenus::deselectOthers(TVelmoraMenuItem *keep) {
    for (auto &item : items_) {
        if (item.get() == keep || !item->selected_)
            continue;
        item->selected_ = false;
        if (item->state_ != isDisabled)
            item->setState(isNormal);
        item->repaint();
    }
}

// Items share one snapshot of the options, rebuilt only when the generation or the as-built flag
// has changed. Items made earlier keep the snapshot they were given.
std::shared_ptr<const TMenuOptions> TVelmoraMenus::inheritableOptions() {
    if (!inheritable_ || inheritableGeneration_ != options_.Generation() ||
        inheritable_->StylesAsBuilt() != options_.StylesAsBuilt()) {
        auto copy = std::make_shared<TMenuOptions>();
        copy->Assign(options_);
        inheritable_ = std::move(copy);
        inheritableGeneration_ = options_.Generation();
    }
    return inheritable_;
}

// A hereditary list hands its styles to the item at once, but its options only as a shared
// snapshot, held until a sub-list is needed. The change callback is set last so that copying the
// styles doesn't refresh the collection.
TVelmoraMenuItem::TVelmoraMenuItem(TVelmoraMenus *collection) : collection_(collection) {
    const TMenuOptions &options = collection->MenuOptions();
    if (options.Hereditary()) {
        if (!options.StylesAsBuilt())
            styles_.Assign(options.Styles());
        inheritedOptions_ = collection->inheritableOptions();
    }
    styles_.SetOnChange([this] { relayoutCollection(); });
}

TVelmoraMenuItem::~TVelmoraMenuItem() { styles_.SetOnChange(nullptr); }

// Builds the sub-list on first request, even through a const item. The inherited snapshot is
// copied into it and released; from then on the sub-list's own options count.
TVelmoraMenus &TVelmoraMenuItem::subList() const {
    if (!subMenus_) {
        auto sub = std::make_unique<TVelmoraMenus>(const_cast<TVelmoraMenuItem *>(this));
        if (inheritedOptions_) {
            sub->options_.Assign(*inheritedOptions_);
            inheritedOptions_.reset();
        }
        subMenus_ = std::move(sub);
    }
    return *subMenus_;
}

void TVelmoraMenuItem::hideSubList() {
    if (subMenus_) {
        subMenus_->Hide();
        return;
    }
    // What hiding an empty list does: its owner's state goes back.
    if (state_ != isDisabled && state_ != isNormal) {
        setState(isNormal);
        repaint();
    }
}

// Reads the options a sub-list has or would inherit without creating it. Null if there is neither.
const TMenuOptions *TVelmoraMenuItem::subListOptions() const {
    return subMenus_ ? &subMenus_->options_ : inheritedOptions_.get();
}

void TVelmoraMenuItem::setState(int state) { state_ = state; }

// While the list isn't on screen, a change only alters the item's fields.
void TVelmoraMenuItem::repaint() {
    TVelmoraMenuPanel *panel = collection_->Panel();
    if (panel && panel->Menus() == collection_ && panel->isVisible() && collection_->Shown())
        panel->RepaintItem(this);
}

void TVelmoraMenuItem::relayoutCollection() { collection_->Update(); }

void TVelmoraMenuItem::SetMenuType(TMenuType v) {
    if (menuType_ == v)
        return;
    menuType_ = v;
    relayoutCollection();
}

void TVelmoraMenuItem::SetCaption(const QString &v) {
    if (caption_ == v)
        return;
    caption_ = v;
    repaint();
}

void TVelmoraMenuItem::SetVisible(bool v) {
    if (visible_ == v)
        return;
    visible_ = v;
    relayoutCollection();
}

// Selection survives disabling: an item that is selected when enabled again returns to the
// selected state, not to normal.
void TVelmoraMenuItem::SetEnabled(bool v) {
    if (enabled_ == v)
        return;
    enabled_ = v;
    setState(v ? (selected_ ? isSelected : isNormal) : isDisabled);
    TVelmoraMenuPanel *panel = collection_->Panel();
    if (panel && panel->Menus() == collection_ && panel->isVisible()) {
        panel->layoutItemInside(this);
        repaint();
    }
}

void TVelmoraMenuItem::uncheckGroupSiblings() {
    for (int i = 0; i < collection_->Count(); ++i) {
        TVelmoraMenuItem *other = collection_->Items(i);
        if (other != this && other->radioItem_ && other->groupIndex_ == groupIndex_)
            other->checked_ = false;
    }
}

// Checking a radio item in a sub-list clears the others of its group. Unchecking picks no
// replacement, so a group may have none checked.
void TVelmoraMenuItem::SetChecked(bool v) {
    if (checked_ == v)
        return;
    checked_ = v;
    if (v && radioItem_ && inSubList())
        uncheckGroupSiblings();
    repaint();
}

void TVelmoraMenuItem::SetRadioItem(bool v) {
    if (radioItem_ == v)
        return;
    radioItem_ = v;
    if (v && checked_ && inSubList())
        uncheckGroupSiblings();
    repaint();
}

// Keeps group indexes from falling along a sub-list. With 0, 1, 1, 2, giving the second item 2
// raises the third to 2 as well; giving the third item 0 throws because the second has 1. Earlier
// items are checked first, so a throw leaves every index unchanged.
void TVelmoraMenuItem::SetGroupIndex(uint8_t v) {
    if (groupIndex_ == v)
        return;
    if (inSubList()) {
        const int me = Index();
        for (int i = 0; i < collection_->Count(); ++i) {
            TVelmoraMenuItem *item = collection_->Items(i);
            if (i < me) {
                if (item->groupIndex_ > v)
                    throw EVelmoraMenuError(
                        "Group index cannot be less than that of a previous menu item");
            } else if (item->groupIndex_ < v) {
                item->groupIndex_ = v;
            }
        }
    }
    groupIndex_ = v;
    if (checked_ && radioItem_ && inSubList())
        uncheckGroupSiblings();
}

// OnSelected may refuse by clearing `can`, and nothing has changed by then. A disabled item does
// become selected but keeps its disabled state.
void TVelmoraMenuItem::select() {
    bool can = true;
    if (OnSelected)
        OnSelected(this, can);
    if (!can)
        return;
    collection_->deselectOthers(this);
    selected_ = true;
    if (state_ != isDisabled)
        setState(isSelected);
    TVelmoraMenuPanel *panel = collection_->Panel();
    if (panel && panel->Menus() == collection_ && panel->isVisible())
        panel->layoutItemInside(this);
    repaint();
}

void TVelmoraMenuItem::SetSelected(bool selected) {
    if (selected == selected_)
        return;
    if (selected) {
        select();
        return;
    }
    selected_ = false;
    if (state_ != isDisabled)
        setState(isNormal);
    repaint();
}

void TVelmoraMenuItem::openSubListBesideItem() {
    TVelmoraMenuPanel *panel = collection_->Panel();
    TVelmoraMenus &sub = subList();
    if (!panel || !sub.HasVisibleItems())
        return;
    const TMenuOptions &parent = collection_->MenuOptions();
    const TMenuOptions &own = sub.MenuOptions();
    QPoint p;
    if (parent.IsVertical()) {
        p = QPoint(panel->width(), itemRect_.y());
        // The first sub-item lines up with this item when both lists have
        // the same item size.
        if (own.Size() == parent.Size())
            p.ry() -= own.Margins().Top() + own.ContainerOptions().Padding().Top() +
                      own.ContainerOptions().BorderOptions().Width();
    } else {
        p = QPoint(itemRect_.x() - own.Margins().Left(), panel->height());
    }
    QWidget *host = panel->Host() ? panel->Host() : panel->window();
    sub.SetActive(true);
    sub.ShowAt(panel->mapToGlobal(p), host);
}

// OnClick runs for every enabled item that isn't a divider, even one already selected. An item
// with sub-items then opens or toggles its list and is never selected here; only one without them
// goes on to selection.
void TVelmoraMenuItem::Click() {
    if (IsDivider() || !enabled_)
        return;
    if (OnClick)
        OnClick(this);
    if (selected_)
        return;
    if (hasSubItems()) {
        setState(isFocused);
        repaint();
        const TMenuOptions &own = subMenus_->MenuOptions();
        // A panel-style list unfolds in place, so a click toggles it. Otherwise a click opens a
        // popup only for pwClick, after closing the lists of the sibling items.
        if (own.ShowStyle() == ssPanel) {
            if (subMenus_->Shown())
                subMenus_->Hide();
            else
                subMenus_->SetShown(true);
        } else if (own.PopupWay() == pwClick) {
            for (int i = 0; i < collection_->Count(); ++i)
                if (collection_->Items(i) != this)
                    collection_->Items(i)->hideSubList();
            openSubListBesideItem();
        }
        return;
    }
    if (!canSelected_)
        return;
    const bool wasSelected = selected_;
    select();
    const TMenuOptions *sub = subListOptions();
    // Once the selection is accepted, the climb to the topmost item lets one call close the whole
    // chain of popups. If OnSelected refused, they stay open.
    if (!wasSelected && selected_ && sub && sub->ShowStyle() != ssPanel) {
        TVelmoraMenuItem *top = this;
        while (top->Parent())
            top = top->Parent();
        top->hideSubList();
    }
}

} // namespace paramset::listmenu
