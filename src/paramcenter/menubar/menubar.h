// menubar.h: the menu bar of the parameter centre, for its clients.
//
// How a client builds a bar:
//
//   using namespace paramset::menubar;
//   auto *bar = new TMenuBar(parent);            // a QWidget; Align alLeft
//   TMenuContainer &c = bar->Menus().MenuContainer();
//   c.SetItemAlign(miaLeft);                     // a row; miaTop for a column
//   c.Margins().SetTop(10);                      // margins, padding, border, colour
//   bar->Menus().BeginUpdate();
//   bar->Menus().Clear();
//   TVmMenuItem *item = bar->Menus().Add();      // copies DefaultStyles and the container
//   item->SetTitle(QStringLiteral("系统设置"));
//   item->Data = channel;                        // free pointer for the owner
//   item->Styles().ForEachStyle([&](TMenuStyle &s) {   // one change report
//       s.SetSize(81);                           // extent along the stacking axis
//       s.SetTransparent(true);
//       s.SetGlyphLayout(glGlyphTop);
//       s.Border().SetWidth(0);
//       s.Icon().IconImage().SetPicture(QImage(iconFile));   // PNG or BMP
//       s.Title().Font().SetColor(clWhite);
//   });
//   item->OnSelected = [](TVmMenuItem *sender, bool &canSelected) {
//       canSelected = pageMayBeLeft();           // false vetoes: nothing moves
//   };
//   bar->Menus().EndUpdate();                    // one layout
//   bar->Menus().Items(0)->SetSelected(true);    // raises OnSelected
//
// Sizing: the bar takes its container's Width and Height; a row with
// AutoWidth (Align alNone, alLeft or alRight) is exactly as wide as its
// visible items, a column with AutoHeight (alNone, alTop, alBottom) as high.
// Place it with SetBounds (or setGeometry; the same size check runs) or in a
// layout (sizeHint is the checked size). Colours are the stored $00BBGGRR
// values (RGB(r, g, b)) or the system colours cl*; toQColor maps them.
// Sub-lists: item->SubMenus() is another TVmMenus, made on first use with a
// copy of what the bar's collection passes on then; with its container's
// DisplayStyle dsExpand it opens inline on a click (SetExpanded), with dsPopup
// in a popup panel on hover (AutoPopup) or click. The pressed mouse never
// reaches the bar's parent.
#pragma once

#include "paramcenter/menubar/menubargraphics.h"
#include "paramcenter/menubar/menubaroptions.h"
#include "paramcenter/menubar/menucontrol.h"
#include "paramcenter/menubar/menutypes.h"
#include "paramcenter/menubar/vmmenus.h"
