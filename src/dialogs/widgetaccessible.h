// widgetaccessible.h: what screen readers hear from two stock controls,
// where Qt's own answer misleads: a combo box is named by its label, not by
// the value it holds (the value is its value), and a hidden tab is
// reported hidden.
#pragma once

namespace paramset::dialogs {

// Registers the two interfaces with Qt's accessibility (once a process).
void installWidgetAccessibility();

} // namespace paramset::dialogs
