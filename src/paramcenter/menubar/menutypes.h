// menutypes.h: the plain types the menu bar's options and layout share: the
// ones the list menu shares too (menucommon), the platform colour values the
// stored styles use, and the menu bar's own enumerations.
#pragma once

#include "paramcenter/menucommon/menutypes.h"
#include "platform/colourvalues.h"

#include <QColor>

#include <cstdint>

namespace paramset::menubar {

// The types both menu controls share: sizes, alignments, picture effects,
// sides and exclusive-edge rectangles (menucommon/menutypes.h).
using namespace menucommon;

// The platform colour values and RGB() (platform/colourvalues.h).
using namespace platform::colours;

TColor fromQColor(const QColor &color);
// System colours come from the application's palette (platform/systemcolour.h).
QColor toQColor(TColor color);

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
Qt::PenStyle toQtPenStyle(TPenStyle style);

enum TDisplayStyle { dsExpand, dsPopup };
enum TPopupPosion {
    ppUpLeft,
    ppUpRight,
    ppDownLeft,
    ppDownRight,
    ppLeftUp,
    ppLeftDown,
    ppRightUp,
    ppRightDown
};
enum TOverflowStyle { osNone, osScroll, osWrap };
enum TDividerPosion { dpBegin, dpEnd };
enum THorzScrollBarPosition { hpTop, hpBottom };
enum TVertScrollBarPosition { vpLeft, vpRight };
enum TScrollBarState { sbNormal, sbFocused, sbDisable, sbDown };
enum TMenuItemState { msNormal, msDisable, msFocused, msSelected, msExpanded };
// Where the control sits in its parent; decides which way auto sizing may act.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

} // namespace paramset::menubar
