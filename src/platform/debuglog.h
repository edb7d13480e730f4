// debuglog.h: the system debugger output.
//
// Threads and module unload report here, not to the host's log: the host may
// be gone or busy when they speak. On this platform it is stderr.
#pragma once

#include <string_view>

namespace paramset::platform {

// Writes one line; safe from any thread and during process exit.
void debugOutput(std::string_view line);

// The number by which the debugger output and the system's tools name the
// calling thread.
long currentThreadId();

} // namespace paramset::platform
