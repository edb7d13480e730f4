#include "debuglog.h"

#include "files.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace paramset::platform {

namespace {

// -1 until the environment has been asked; threads read it at any time.
std::atomic<int> &switchState() {
    static std::atomic<int> state{-1};
    return state;
}

} // namespace

bool debugOutputEnabled() {
    int state = switchState().load(std::memory_order_relaxed);
    if (state < 0) {
        const char *value = std::getenv("PARAMSET_DEBUG_OUTPUT");
        const int fromEnvironment = value && *value && std::string_view(value) != "0" ? 1 : 0;
        switchState().compare_exchange_strong(state, fromEnvironment);
        state = switchState().load(std::memory_order_relaxed);
    }
    return state == 1;
}

void setDebugOutputEnabled(bool enabled) { switchState().store(enabled ? 1 : 0); }

void debugOutput(std::string_view line) {
    if (!debugOutputEnabled())
        return;
    // One write a line keeps lines of concurrent threads whole; stdio is
    // avoided because its buffers may already be torn down at exit.
    std::string text(line);
    text += '\n';
    writeAllBytes(STDERR_FILENO, text);
}

long currentThreadId() { return static_cast<long>(::gettid()); }

} // namespace paramset::platform
