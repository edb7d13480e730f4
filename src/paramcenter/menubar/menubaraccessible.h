// menubaraccessible.h: the menu bar as screen readers see it: a row of page
// tabs or a column of list items, one child an item, named by its title.
#pragma once

namespace paramset::menubar {

// Registers the bars' interface with Qt's accessibility (once a process).
void installMenuBarAccessibility();

} // namespace paramset::menubar
