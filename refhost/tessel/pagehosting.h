// pagehosting.h: how ExecuteFuncCfg and ModuleFormShowProc meet when a
// module's page that is normally shown through the host is run inside the
// parameter centre's container.
#pragma once

namespace tessel {

// While a "show" function runs, ModuleFormShowProc given `container` as its
// host value puts the page into it. Returns whether a page arrived.
void beginContainerShow(void *container);
bool endContainerShow();

} // namespace tessel
