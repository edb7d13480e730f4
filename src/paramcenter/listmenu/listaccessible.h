// listaccessible.h: the popup list as screen readers see it: a list whose
// children are its items, named by their captions.
#pragma once

namespace paramset::listmenu {

// Registers the list panels' interface with Qt's accessibility (once a
// process).
void installListAccessibility();

} // namespace paramset::listmenu
