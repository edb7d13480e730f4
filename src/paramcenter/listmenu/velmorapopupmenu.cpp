// velmorapopupmenu.cpp: the popup list component.
#include "paramcenter/listmenu/velmorapopupmenu.h"

#include <QApplication>

namespace paramset::listmenu {

TVelmoraPopupMenu::TVelmoraPopupMenu(QObject *owner)
    : QObject(owner), panel_(std::make_unique<TVelmoraPopupPanel>()),
      menus_(std::make_unique<TVelmoraMenus>()) {
    panel_->SetScrollBarOptions(&scrollBar_);
    menus_->SetPanel(panel_.get());
    scrollBar_.SetOnChange([this] { menus_->Update(); });
}

TVelmoraPopupMenu::~TVelmoraPopupMenu() {
    scrollBar_.SetOnChange(nullptr);
    menus_.reset();
    panel_.reset();
}

void TVelmoraPopupMenu::SetWidth(TUISize width) {
    width = std::max(0, width);
    panel_->SetMinWidth(width);
    panel_->resize(width, panel_->height());
}

void TVelmoraPopupMenu::SetHeight(TUISize height) {
    height = std::max(0, height);
    panel_->SetMinHeight(height);
    panel_->resize(panel_->width(), height);
}

QWidget *TVelmoraPopupMenu::HostWindow() const {
    for (QObject *o = parent(); o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->window();
    return QApplication::activeWindow();
}

void TVelmoraPopupMenu::Popup(int x, int y) {
    popupPoint_ = QPoint(x, y);
    menus_->SetPanel(panel_.get());
    menus_->SetActive(true);
    menus_->ShowAt(popupPoint_, HostWindow());
}

void TVelmoraPopupMenu::ClosePopup() {
    if (menus_->Shown())
        menus_->Hide();
}

bool TVelmoraPopupMenu::IsOpen() const { return menus_->Shown() && panel_->isVisible(); }

} // namespace paramset::listmenu
