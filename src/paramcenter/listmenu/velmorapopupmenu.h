// velmorapopupmenu.h: TVelmoraPopupMenu, the non-visual owner of a popup
// list: its items, its options, its scroll bar options and its panel.
#pragma once

#include "paramcenter/listmenu/velmoramenupanel.h"

#include <QObject>
#include <QPoint>

#include <memory>
#include <optional>

namespace paramset::listmenu {

class TVelmoraPopupMenu : public QObject {
    Q_OBJECT
public:
    // The window that owns `owner` (its first widget ancestor) is the window
    // the list is fitted into when it opens.
    explicit TVelmoraPopupMenu(QObject *owner = nullptr);
    ~TVelmoraPopupMenu() override;

    TVelmoraMenus &Menus() { return *menus_; }
    TMenuOptions &MenuOptions() { return menus_->MenuOptions(); }
    // Its changes lay the list out again.
    TScrollBarOptions &ScrollBarOptions() { return scrollBar_; }
    // The panel is made when first needed: a list that never opens (most
    // lists) has no window.
    TVelmoraPopupPanel &Panel() const;

    bool AutoWidth() const { return Panel().AutoWidth(); }
    bool AutoHeight() const { return Panel().AutoHeight(); }
    void SetAutoWidth(bool v) { Panel().SetAutoWidth(v); }
    void SetAutoHeight(bool v) { Panel().SetAutoHeight(v); }
    TUISize Width() const { return Panel().width(); }
    TUISize Height() const { return Panel().height(); }
    // Also the least width (height) that automatic sizing gives.
    void SetWidth(TUISize width);
    void SetHeight(TUISize height);

    // Opens the list at a screen point and returns when it has closed (a
    // press outside it, ClosePopup, or the application quitting). An empty
    // list, or one with no window to open over, shows nothing.
    virtual void Popup(int x, int y);
    void Popup(const QPoint &globalPoint) { Popup(globalPoint.x(), globalPoint.y()); }
    // Closes the open list and its sub-lists; Popup then returns.
    void ClosePopup();
    bool IsOpen() const;
    QPoint PopupPoint() const { return popupPoint_; }

    // The window the list fits into: the owner's window, else the active one.
    QWidget *HostWindow() const;

private:
    TScrollBarOptions scrollBar_;
    mutable std::unique_ptr<TVelmoraPopupPanel> panel_;
    std::unique_ptr<TVelmoraMenus> menus_;
    // SetWidth / SetHeight before the panel is made, applied when it is.
    std::optional<TUISize> pendingWidth_, pendingHeight_;
    QPoint popupPoint_;
};

} // namespace paramset::listmenu
