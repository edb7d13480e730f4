// debuglog.h: the system debugger output.
//
// Threads and module unload report here, not to the host's log: the host may
// be gone or busy when they speak. This platform has no debugger output of
// its own: the lines go to stderr, and only when the environment variable
// PARAMSET_DEBUG_OUTPUT is set (and not "0"), as a debugger would have to be
// attached to see them; otherwise a command's stderr would carry them.
#pragma once

#include <string_view>

namespace paramset::platform {

// Writes one line when the switch is on; safe from any thread and during
// process exit.
void debugOutput(std::string_view line);
bool debugOutputEnabled();
// Overrides the environment variable from now on (a debugging setting, a test).
void setDebugOutputEnabled(bool enabled);

// The number by which the debugger output and the system's tools name the
// calling thread.
long currentThreadId();

} // namespace paramset::platform
