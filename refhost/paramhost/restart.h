// restart.h: what paramhost does when the module asks the host application
// to restart: it starts its own command line again as a new process and
// then leaves its event loops, so that it ends the way it always does.
#pragma once

namespace paramhost {

// Hands libtessel the restart below. Needs the QApplication.
void installRestart();

} // namespace paramhost
