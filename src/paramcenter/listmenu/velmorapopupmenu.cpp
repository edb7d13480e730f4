// velmorapopupmenu.cpp: the popup list component.
#include "paramcenter/listmenu/velmorapopupmenu.h"

#include <QApplication>

namespace paramset::listmenu {

TVelmoraPopupMenu::TVelmoraPopupMenu(QObject *owner)
    : QObject(owner), menus_(std::make_unique<TVelmoraMenus>()) {
    // The handler captures this and goes through menus_, so the destructor has to detach it before
    // menus_ is released.
    scrollBar_.SetOnChange([this] { menus_->Update(); });
}

TVelmoraPopupPanel &TVelmoraPopupMenu::Panel() const {
    if (!panel_) {
        auto panel = std::make_unique<TVelmoraPopupPanel>();
        panel->SetScrollBarOptions(const_cast<TScrollBarOptions *>(&scrollBar_));
        if (pendingWidth_)
            panel->SetMinWidth(*pendingWidth_);
        if (pendingHeight_)
            panel->SetMinHeight(*pendingHeight_);
        // A dimension that was never set keeps the new panel's own: with only a width of 200
        // pending, the resize is to 200 by panel->height().
        if (pendingWidth_ || pendingHeight_)
            panel->resize(pendingWidth_.value_or(panel->width()),
                          pendingHeight_.value_or(panel->height()));
        panel_ = std::move(panel);
        menus_->SetPanel(panel_.get());
    }
    return *panel_;
}

TVelmoraPopupMenu::~TVelmoraPopupMenu() {
    // The handler dereferences menus_, so it goes first. The collection is then released while the
    // panel it was given still exists.
    scrollBar_.SetOnChange(nullptr);
    menus_.reset();
    panel_.reset();
}

void TVelmoraPopupMenu::SetWidth(TUISize width) {
    width = std::max(0, width);
    if (!panel_) {
        pendingWidth_ = width;
        return;
    }
    panel_->SetMinWidth(width);
    panel_->resize(width, panel_->height());
}

void TVelmoraPopupMenu::SetHeight(TUISize height) {
    height = std::max(0, height);
    if (!panel_) {
        pendingHeight_ = height;
        return;
    }
    panel_->SetMinHeight(height);
    panel_->resize(panel_->width(), height);
}

QWidget *TVelmoraPopupMenu::HostWindow() const {
    // The nearest ancestor that is a widget decides; owners that are plain QObjects are passed
    // over.
    for (QObject *o = parent(); o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->window();
    return QApplication::activeWindow();
}

void TVelmoraPopupMenu::Popup(int x, int y) {
    popupPoint_ = QPoint(x, y);
    // SetActive has to precede ShowAt, which shows nothing for an inactive collection. ShowAt
    // blocks until the list has closed.
    menus_->SetPanel(&Panel());
    menus_->SetActive(true);
    menus_->ShowAt(popupPoint_, HostWindow());
}

void TVelmoraPopupMenu::ClosePopup() {
    if (menus_->Shown())
        menus_->Hide();
}

// Tests panel_ itself, because calling Panel() would create the window merely to answer the
// question.
bool TVelmoraPopupMenu::IsOpen() const { return panel_ && menus_->Shown() && panel_->isVisible(); }

} // namespace paramset::listmenu
