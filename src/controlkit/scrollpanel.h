// scrollpanel.h: panels of fixed-place controls that scroll when their
// window is narrower or lower than they are, instead of cutting controls
// off.
#pragma once

class QScrollArea;
class QWidget;

namespace paramset::controlkit {

// A frameless scroll area that takes no focus (the panel's controls do)
// and fills nothing (the window's colour shows through), holding `panel`
// stretched to it. The panel's layout, if it has one, must be set first.
QScrollArea *scrollingPanel(QWidget *panel, QWidget *parent);

// A panel whose controls have fixed places keeps them all inside: its least
// size reaches their right and bottom edges, and `margin` past. Hidden
// controls count too: shown later, they are not cut either.
void keepControlsInside(QWidget *panel, int margin);

} // namespace paramset::controlkit
