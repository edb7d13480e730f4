// workerpool.h: system threads for the module's worker threads.
//
// Starting a system thread costs about as much as a whole test request on
// loopback, and the windows start one for every test; a finished thread
// therefore waits a while for the next run instead of ending.
#pragma once

#include <functional>

namespace paramset::connectivity {

// Runs job on a waiting system thread, or on a new one when none waits.
// Throws std::system_error when no thread can be started.
void runOnWorkerThread(std::function<void()> job);

} // namespace paramset::connectivity
