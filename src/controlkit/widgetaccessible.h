// widgetaccessible.h: what screen readers hear from controls where Qt's own
// answer misleads: a combo box is named by its label, not by the value it
// holds (the value is its value); a hidden tab is reported hidden; a
// picture button that takes no focus (the title icon, the tips arrow) is a
// picture, not a button without a name.
#pragma once

namespace paramset::controlkit {

// Registers the interfaces with Qt's accessibility (once a process).
void installWidgetAccessibility();

} // namespace paramset::controlkit
