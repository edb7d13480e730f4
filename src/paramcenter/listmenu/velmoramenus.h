// velmoramenus.h: the items of a list menu and the collection that holds
// them. A collection is shown by a panel; an item may own a sub-list that
// opens in a further popup panel or in a panel of its own.
#pragma once

#include "paramcenter/listmenu/listoptions.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QWidget;

namespace paramset::listmenu {

class TVelmoraMenuItem;
class TVelmoraMenuPanel;
class TVelmoraPopupPanel;

// Raised when a radio group index would fall below a previous item's.
class EVelmoraMenuError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TNotifyEvent = std::function<void(TVelmoraMenuItem *sender)>;
using TOnSelectedEvent = std::function<void(TVelmoraMenuItem *sender, bool &canSelected)>;
using TOnMenuItemPaintEvent =
    std::function<void(TVelmoraMenuItem *sender, QPainter &canvas, const QRect &rect)>;

enum TMenuAutoFlag { maAutomatic, maManual, maParent };
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };

// Item states; each selects the style of the same name.
enum TItemState { isNormal = 0, isDisabled = 1, isFocused = 2, isSelected = 3 };

class TVelmoraMenus {
public:
    explicit TVelmoraMenus(TVelmoraMenuItem *owner = nullptr);
    TVelmoraMenus(const TVelmoraMenus &) = delete;
    TVelmoraMenus &operator=(const TVelmoraMenus &) = delete;
    ~TVelmoraMenus();

    // A new item at the end; it copies MenuOptions.Styles when Hereditary.
    TVelmoraMenuItem *Add();
    void Delete(int index);
    void Clear();
    // Between these, changes do not lay the panel out again; EndUpdate does.
    void BeginUpdate();
    void EndUpdate();
    int Count() const { return static_cast<int>(items_.size()); }
    TVelmoraMenuItem *Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    int IndexOf(const TVelmoraMenuItem *item) const;
    bool HasVisibleItems() const;

    TMenuOptions &MenuOptions() { return options_; }
    const TMenuOptions &MenuOptions() const { return options_; }
    TVelmoraMenuItem *Owner() const { return owner_; }
    // The outermost collection this one hangs under (itself for the root).
    TVelmoraMenus *Root();

    // The panel that shows this collection; a collection does not own a
    // panel it is given (it owns only the popup panel it makes for itself).
    TVelmoraMenuPanel *Panel() const { return panel_; }
    void SetPanel(TVelmoraMenuPanel *panel);

    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    bool Shown() const { return shown_; }
    void SetShown(bool shown);
    bool IsPopup() const { return isPopup_; }

    // Shows the list in a popup panel at `globalPoint`, moved up to fit the
    // host window, and returns when it has closed. Nothing happens unless
    // the collection is active, has items and a host is found.
    void ShowAt(const QPoint &globalPoint, QWidget *host);
    // Hides every sub-list, then this one.
    void Hide();
    // Lays the panel out and repaints it when it is showing this list.
    void Update();

private:
    friend class TVelmoraMenuItem;
    friend class TVelmoraMenuPanel;
    TVelmoraPopupPanel *ownPopupPanel();
    void deselectOthers(TVelmoraMenuItem *keep);
    // A copy of these options as they are now, for the sub-lists of the
    // items added now: shared by every item added while they stay the same.
    std::shared_ptr<const TMenuOptions> inheritableOptions();

    TVelmoraMenuItem *owner_;
    std::vector<std::unique_ptr<TVelmoraMenuItem>> items_;
    TMenuOptions options_;
    QPointer<TVelmoraMenuPanel> panel_;
    std::unique_ptr<TVelmoraPopupPanel> ownPanel_;
    bool active_ = false;
    bool shown_ = false;
    bool isPopup_ = false;
    std::shared_ptr<TMenuOptions> inheritable_;
    unsigned inheritableGeneration_ = 0;
    int updateLock_ = 0;
    // Cleared when the collection is destroyed: a popup loop that returns
    // after its list was freed must not touch it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class TVelmoraMenuItem {
public:
    explicit TVelmoraMenuItem(TVelmoraMenus *collection);
    TVelmoraMenuItem(const TVelmoraMenuItem &) = delete;
    TVelmoraMenuItem &operator=(const TVelmoraMenuItem &) = delete;
    ~TVelmoraMenuItem();

    TMenuType MenuType() const { return menuType_; }
    void SetMenuType(TMenuType v);
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool v) { autoCheck_ = v; }
    bool CanSelected() const { return canSelected_; }
    void SetCanSelected(bool v) { canSelected_ = v; }
    TMenuAutoFlag AutoHotkeys() const { return autoHotkeys_; }
    void SetAutoHotkeys(TMenuAutoFlag v) { autoHotkeys_ = v; }
    TMenuAutoFlag AutoLineReduction() const { return autoLineReduction_; }
    void SetAutoLineReduction(TMenuAutoFlag v) { autoLineReduction_ = v; }
    TMenuBreak MenuBreak() const { return menuBreak_; }
    void SetMenuBreak(TMenuBreak v) { menuBreak_ = v; }
    const QString &Caption() const { return caption_; }
    void SetCaption(const QString &v);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    int GroupIndex() const { return groupIndex_; }
    // Inside a sub-list: raises EVelmoraMenuError when an earlier item has a
    // greater index; later items with a smaller one are raised to `v`.
    void SetGroupIndex(uint8_t v);
    const QString &Hint() const { return hint_; }
    void SetHint(const QString &v) { hint_ = v; }
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool v);
    int ShortCut() const { return shortCut_; }
    void SetShortCut(int v) { shortCut_ = v; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v) { imageIndex_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);

    TStyles &Styles() { return styles_; }
    const TStyles &Styles() const { return styles_; }
    // The sub-list, made on first use with the options its collection had
    // when this item was added: most items never have one.
    TVelmoraMenus &SubMenus() { return subList(); }
    const TVelmoraMenus &SubMenus() const { return subList(); }
    TMenuOptions &SubMenuOptions() { return subList().MenuOptions(); }

    TNotifyEvent OnClick;
    TOnSelectedEvent OnSelected;
    TOnMenuItemPaintEvent OnPaint;
    void *Data = nullptr; // for the owner of the list

    int State() const { return state_; }
    bool Selected() const { return selected_; }
    // true: runs the selection as a click does (siblings deselected,
    // OnSelected may refuse); false: deselects.
    void SetSelected(bool selected);
    // What a left click on the item does.
    void Click();

    TVelmoraMenus *Collection() const { return collection_; }
    TVelmoraMenuItem *Parent() const { return collection_->Owner(); }
    int Index() const { return collection_->IndexOf(this); }
    bool IsDivider() const { return menuType_ == mtDivider; }
    // The style of the current state.
    const TMenuStyle &CurrentStyle() const { return styles_.ForState(state_); }

    // Where the last layout put the item and its parts (panel coordinates).
    const QRect &ItemRect() const { return itemRect_; }
    const QRect &InnerRect() const { return innerRect_; }
    const QRect &IconRect() const { return iconRect_; }
    const QRect &CaptionRect() const { return captionRect_; }

private:
    friend class TVelmoraMenus;
    friend class TVelmoraMenuPanel;
    void setState(int state);
    void repaint();
    void relayoutCollection();
    void uncheckGroupSiblings();
    bool inSubList() const { return collection_->Owner() != nullptr; }
    void select();
    void openSubListBesideItem();
    TVelmoraMenus &subList() const;
    // Without making the sub-list: whether it has items, is shown, and the
    // options it has or will start with (null: the defaults).
    bool hasSubItems() const { return subMenus_ && subMenus_->Count() > 0; }
    bool subListShown() const { return subMenus_ && subMenus_->Shown(); }
    const TMenuOptions *subListOptions() const;
    // Hide on the sub-list, without making one.
    void hideSubList();

    TVelmoraMenus *collection_;
    TMenuType menuType_ = mtMenu;
    bool autoCheck_ = false, canSelected_ = true, checked_ = false, enabled_ = true;
    bool radioItem_ = false, visible_ = true;
    TMenuAutoFlag autoHotkeys_ = maParent, autoLineReduction_ = maParent;
    TMenuBreak menuBreak_ = mbNone;
    QString caption_, hint_;
    int groupIndex_ = 0, shortCut_ = 0, imageIndex_ = -1;
    TStyles styles_;
    mutable std::unique_ptr<TVelmoraMenus> subMenus_;
    // Until the sub-list is made: what it will start from.
    mutable std::shared_ptr<const TMenuOptions> inheritedOptions_;
    int state_ = isNormal;
    bool selected_ = false;
    QRect itemRect_, innerRect_, iconRect_, captionRect_;
};

} // namespace paramset::listmenu
