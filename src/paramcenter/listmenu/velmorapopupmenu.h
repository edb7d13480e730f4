// velmorapopupmenu.h: TVelmoraPopupMenu, the non-visual owner of a popup
// list: its items, its options, its scroll bar options and its panel.
#pragma once

#include "paramcenter/listmenu/velmoramenupanel.h"

#include <QObject>
#include <QPoint>

#include <memory>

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
    TVelmoraPopupPanel &Panel() { return *panel_; }

    bool AutoWidth() const { return panel_->AutoWidth(); }
    bool AutoHeight() const { return panel_->AutoHeight(); }
    void SetAutoWidth(bool v) { panel_->SetAutoWidth(v); }
    void SetAutoHeight(bool v) { panel_->SetAutoHeight(v); }
    TUISize Width() const { return panel_->width(); }
    TUISize Height() const { return panel_->height(); }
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
    std::unique_ptr<TVelmoraPopupPanel> panel_;
    std::unique_ptr<TVelmoraMenus> menus_;
    QPoint popupPoint_;
};

} // namespace paramset::listmenu
