// listmenu.h: the popup list menu, everything a client needs.
//
// Filling and showing a list:
//
//     using namespace paramset::listmenu;
//     auto *list = new TVelmoraPopupMenu(window);   // fitted into `window`
//     list->Menus().BeginUpdate();
//     list->Menus().Clear();
//     TVelmoraMenuItem *item = list->Menus().Add();  // copies MenuOptions().Styles()
//     item->SetCaption(QStringLiteral("..."));
//     item->Data = channel;                         // anything of the client's
//     item->Styles().NormalStyle().IconOptions().SetPicture(QImage(file));
//     item->OnSelected = [](TVelmoraMenuItem *sender, bool &canSelected) { ... };
//     list->Menus().EndUpdate();
//     list->MenuOptions().SetSize(100);             // an item's height
//     list->SetWidth(300);                          // and the least width
//     list->Popup(bar->mapToGlobal(QPoint(0, bar->height())));
//
// Popup returns when the list has closed: a mouse press outside it closes
// it and then reaches what it landed on; ClosePopup closes it from a
// handler. A click on a selectable item selects it (OnSelected may refuse
// by clearing canSelected) and leaves the list open. Styles set on
// MenuOptions().Styles() before the items are added reach every new item;
// an item's own Styles() change only that item, and an item without an icon
// or background picture shows the list's. Sizes follow the items
// (AutoWidth, AutoHeight) unless switched off; a list taller than the
// window is moved up to fit above the window's bottom. The scroll bar
// appears only when ScrollBarOptions().SetVisible(true). An item's sub-list
// (SubMenus()) and the list's window (Panel()) are made when first needed;
// a sub-list starts from the options its list had when the item was added.
//
// The open list is a window of its own: a screenshot of the window under it
// does not hold it; draw Panel().Image() at Panel().pos() to show it there.
#pragma once

#include "paramcenter/listmenu/listoptions.h"
#include "paramcenter/listmenu/velmoramenupanel.h"
#include "paramcenter/listmenu/velmoramenus.h"
#include "paramcenter/listmenu/velmorapopupmenu.h"
