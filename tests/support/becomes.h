// becomes.h: waiting for what another thread or process does, with a limit
// far above what it takes, so that a loaded machine cannot fail a test.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Whether condition() holds within limit; polls without running any event
// loop, as a busy user-interface thread would.
template <typename Condition>
bool becomes(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testsupport
