// vmmenus.h: the items of a menu bar and their collections. A collection lays
// its visible items out in one stacking direction, paints them from their
// styles, and turns the mouse into hover, click, selection and expansion; an
// item's sub-list is another collection, shown inline or in a popup panel.
#pragma once

#include "paramcenter/menubar/menubaroptions.h"
#include "paramcenter/menubar/popuppanel.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace paramset::menubar {

class TMenuControl;
class TVelmoraHintWindow;
class TVmMenus;

class TVmMenuItem {
public:
    using TNotifyEvent = std::function<void(TVmMenuItem *sender)>;
    // Preset to true; the handler sets it to false to veto.
    using TOnSelectedEvent = std::function<void(TVmMenuItem *sender, bool &canSelected)>;
    using TOnExpandedEvent = std::function<void(TVmMenuItem *sender, bool &canExpanded)>;
    using TOnMenuItemPaintEvent =
        std::function<void(TVmMenuItem *sender, QPainter &canvas, const TRect &contentRect)>;

    explicit TVmMenuItem(TVmMenus &collection);
    ~TVmMenuItem();
    TVmMenuItem(const TVmMenuItem &) = delete;
    TVmMenuItem &operator=(const TVmMenuItem &) = delete;

    QString Title() const { return title_; }
    void SetTitle(const QString &title);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool ShowDivider() const { return showDivider_; }
    void SetShowDivider(bool show);
    bool CanSelected() const { return canSelected_; }
    void SetCanSelected(bool can) { canSelected_ = can; }
    QString Hint() const { return hint_; }
    void SetHint(const QString &hint) { hint_ = hint; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show) { showHint_ = show; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    TMenuStyles &Styles() { return styles_; }
    const TMenuStyles &Styles() const { return styles_; }
    void SetStyles(const TMenuStyles &styles) { styles_.Assign(styles); }
    // The sub-list, made on first use with what the item's collection then
    // passes on (its DefaultStyles and MenuContainer, where Hereditary): most
    // items never have one, and a collection is large.
    TVmMenus &SubMenus();
    // The sub-list has an item that takes space (false when it was never made).
    bool HasSubItems() const;
    QString Name;
    int Tag = 0;
    void *Data = nullptr; // free for the owner

    TNotifyEvent OnClick;
    TOnSelectedEvent OnSelected;
    TOnExpandedEvent OnExpanded;
    TOnMenuItemPaintEvent OnPaint;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    TMenuItemState State() const { return state_; }
    bool Selected() const { return selected_; }
    void SetSelected(bool selected);
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    TVmMenuItem *ParentItem() const { return parentItem_; }
    TVmMenus &Collection() const { return collection_; }
    int Index() const;
    int BadgeCount() const { return badgeCount_; }
    void SetBadgeCount(int count);
    const QImage &BadgePicture() const { return badgePicture_; }
    void SetBadgePicture(const QImage &picture);
    // The badge's box: top-right at the content's top-right; empty for none.
    TRect BadgeBox() const;
    static QString BadgeText(int count);

    // Geometry of the last layout; all empty for an invisible item.
    const TRect &BoundsRect() const { return bounds_; }
    const TRect &ContentRect() const { return content_; }
    const TRect &DividerRect() const { return divider_; }
    const TRect &SignRect() const { return sign_; }
    const TRect &IconRect() const { return icon_; }
    const TRect &TitleRect() const { return titleRect_; }

    const TMenuStyle &CurrentStyle() const { return styles_.ForState(state_); }
    // Natural extent across the stacking axis, with the current style.
    int MeasureItem() const;
    // The sub-list is shown inline and open.
    bool ShowsInline() const;

    // Driven by the collection's mouse handling.
    void MouseEnter();
    void MouseLeave();
    void Click();

    TVelmoraHintWindow *TitleTip() const { return titleTip_.get(); }

private:
    friend class TVmMenus;
    void Changed();
    template <typename T> void SetAndReport(T &field, const T &value) {
        if (field == value)
            return;
        field = value;
        Changed();
    }
    void SetState(TMenuItemState state) { state_ = state; }
    // Places the item in R; gives the remaining rectangle.
    TRect Layout(TRect r);
    // The sub-list if it was ever made.
    TVmMenus *SubList() const { return subMenus_.get(); }
    void Paint(QPainter &canvas) const;
    void PaintBadge(QPainter &canvas) const;
    void ClearGeometry();
    TVmMenuItem *TopLevelAncestor();
    void ShowTitleTip();
    void StartHint();
    void RemoveTips();

    TVmMenus &collection_;
    TVmMenuItem *parentItem_;
    QString title_;
    bool enabled_ = true;
    bool showDivider_ = false;
    bool canSelected_ = true;
    QString hint_;
    bool showHint_ = false;
    bool visible_ = true;
    TMenuItemState state_ = msNormal;
    bool selected_ = false;
    bool expanded_ = false;
    int badgeCount_ = 0;
    QImage badgePicture_;
    // What a layout reads and writes of the item itself lies together, ahead
    // of the styles (most of an item): a long column lays out with fewer
    // lines of memory touched per item.
    std::unique_ptr<TVmMenus> subMenus_; // made on first use
    TRect bounds_, content_, divider_, sign_, icon_, titleRect_;
    std::unique_ptr<TVelmoraHintWindow> titleTip_; // created on first use
    TMenuStyles styles_;
};

class TVmMenus {
public:
    using ChangeHandler = std::function<void(TVmMenus *sender, bool needLayout)>;

    // A control's root collection, or the sub-list of parentItem.
    explicit TVmMenus(TMenuControl *control);
    explicit TVmMenus(TVmMenuItem *parentItem);
    ~TVmMenus();
    TVmMenus(const TVmMenus &) = delete;
    TVmMenus &operator=(const TVmMenus &) = delete;

    TVmMenuItem *Add();
    void Delete(int index);
    void Clear();
    void BeginUpdate() { ++updateLock_; }
    void EndUpdate();
    int Count() const { return int(items_.size()); }
    TVmMenuItem *Items(int index) const { return items_.at(size_t(index)).get(); }
    int IndexOf(const TVmMenuItem *item) const;

    // Handed out to be changed: from then on every new item copies them.
    TDefaultMenuStyles &DefaultStyles();
    TMenuContainer &MenuContainer() { return container_; }
    const TMenuContainer &MenuContainer() const { return container_; }
    TVmMenuItem *ParentItem() const { return parentItem_; }
    TMenuControl *Control() const { return control_; }
    void SetChangeHandler(ChangeHandler handler) { onChange_ = std::move(handler); }

    TVmMenuItem *ItemAt(int x, int y) const;
    void ClearSelection();
    void CollapseAll();
    bool HasVisibleItems() const;
    int ContentExtent() const;
    void LayoutItems(const TRect &r);
    void PaintItems(QPainter &canvas);

    // Mouse in the host's client coordinates.
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);
    void MouseMove(int x, int y);
    void MouseEnter();
    void MouseLeave();
    void Click();

    // Opens the popup panel and returns when it has closed.
    void ShowPopup();
    void HidePopup();
    void HidePopupsExcept(TVmMenuItem *item);
    bool PopupOpen() const { return popupOpen_; }
    TPopupPanel *PopupPanel() const { return panel_.data(); }
    // The control the items are shown on: the popup panel while it shows
    // them, otherwise the control of the root collection.
    QWidget *HostControl() const;

    TVmMenuItem *HotItem() const { return hotItem_; }
    bool MouseInside() const { return mouseInside_; }
    bool HorzBarShown() const { return horzShown_; }
    bool VertBarShown() const { return vertShown_; }
    double ScrollRatio() const { return scrollRatio_; }
    int ScrollPosition() const { return scrollPosition_; }
    void SetScrollPosition(int position) { scrollPosition_ = position; }
    int ScrollMax() const { return scrollMax_; }
    bool Dragging() const { return dragging_; }
    const TRect &UsedRect() const { return usedRect_; }
    const TRect &ViewRect() const { return viewRect_; }
    const TRect &BarRect() const { return barRect_; }
    const TRect &SliderRect() const { return sliderRect_; }
    const TRect &FirstArrowRect() const { return firstArrowRect_; }
    const TRect &LastArrowRect() const { return lastArrowRect_; }
    // Moves the shown bar's slider by `steps` of its Increment (negative:
    // back toward the first item), as its arrows do; false when nothing moved.
    bool ScrollSteps(int steps);
    // Scrolls the shown bar so that `item` lies wholly inside the view (or
    // starts at its start when it is longer).
    void ScrollIntoView(const TVmMenuItem *item);
    // The scroll bar geometry of the shown bar, as its paint computes it;
    // false when the bar is not to be painted (its slider fills the track).
    bool UpdateScrollBarGeometry();

    // The delayed hint: timer 1 (400 ms) shows it, timer 2 (3000 ms) removes it.
    TVelmoraHintWindow *HintWindow() const { return hintWindow_.get(); }
    QTimer &HintShowTimer() { return HintTimers().show; }
    QTimer &HintHideTimer() { return HintTimers().hide; }
    TVmMenuItem *HintItem() const { return hintItem_; }
    void HintShowTimerFired();
    void HintHideTimerFired();

    // The root collection of the control these items belong to.
    TVmMenus &RootCollection();
    // This is an item's sub-list and opens in a popup panel.
    bool ShownAsPopup() const { return parentItem_ && container_.DisplayStyle() == dsPopup; }

private:
    friend class TVmMenuItem;
    friend class TPopupPanel;
    void Init();
    void Changed(bool needLayout);
    void ItemChanged() { Changed(false); }
    void ContainerChanged() { Changed(false); }
    bool AnyBarShown() const { return horzShown_ || vertShown_; }
    void SetBarStates(TScrollBarState state);
    void HoverAt(int x, int y);
    void PaintScrollBar(QPainter &canvas, const TScrollBar &bar);
    void RemoveHint();
    void PrepareHint(TVmMenuItem *item, const QRect &screenRect, const QString &text,
                     const QFont &font);
    void SelectAfterVeto(TVmMenuItem *item);
    // What a new item's sub-list copies from this collection.
    void PassOnTo(TVmMenus &subList) const;
    void ForgetItem(const TVmMenuItem *item);
    struct THintTimers {
        QTimer show, hide;
    };
    // Made when a hint is first prepared: most collections never show one.
    THintTimers &HintTimers();
    void StopHintTimers();

    TMenuControl *control_ = nullptr;
    TVmMenuItem *parentItem_ = nullptr;
    std::vector<std::unique_ptr<TVmMenuItem>> items_;
    // Made when first handed out. Untouched default styles are what a new
    // item's styles are built as: copying them (some ninety objects) into
    // each new item changes nothing, and most collections never change them.
    std::unique_ptr<TDefaultMenuStyles> defaultStyles_;
    TMenuContainer container_;
    ChangeHandler onChange_;
    int updateLock_ = 0;
    bool busy_ = false;
    bool popupOpen_ = false;
    TVmMenuItem *hotItem_ = nullptr;
    bool horzShown_ = false, vertShown_ = false;
    double scrollRatio_ = 0;
    int scrollPosition_ = 0;
    int scrollMax_ = 0;
    bool dragging_ = false;
    bool mouseInside_ = false;
    int lastDragX_ = 0, lastDragY_ = 0;
    int lastMouseX_ = 0, lastMouseY_ = 0;
    std::unique_ptr<TVelmoraHintWindow> hintWindow_; // created on first use
    std::unique_ptr<THintTimers> hintTimers_;
    TVmMenuItem *hintItem_ = nullptr;
    QRect hintRect_;
    QString hintText_;
    QPointer<TPopupPanel> panel_; // cleared when the panel is destroyed
    TRect usedRect_, viewRect_, barRect_, sliderRect_, firstArrowRect_, lastArrowRect_;
};

} // namespace paramset::menubar
