// serverconnection.h: the synchronous server test of the windows.
#pragma once

#include "connectivity/httptest.h"
#include "connectivity/serverinfo.h"

#include <chrono>
#include <string>

namespace paramset::connectivity {

struct ConnectionTest {
    bool Success = false;
    bool TimedOut = false;   // the caller's time ran out before the first result
    std::string TestMessage; // the worker's message; empty after a success or a time-out
    // Beneath a failure, in plain words (see TestHttpServer); for a time-out
    // of the caller, that no result came in time.
    std::string Cause;
    std::chrono::microseconds Elapsed{0};
    // From the worker storing its result to this caller waking.
    std::chrono::microseconds WakeDelay{0};
    TestFailure Failure = TestFailure::None; // its kind; a caller's time-out is TimedOut
};

// Starts a test thread and waits, at most timeoutMs, for its first result
// while the user-interface loop goes on working; the thread is then asked to
// stop and left to end by itself. Never throws: an error is a failure.
ConnectionTest RunConnectionTest(const TServerInfo &info, int timeoutMs);

// The same test and the same result on the calling thread, for a caller
// that has nothing else to do while it waits (a command line): no thread to
// start and no hand-off of the result. The request is cut when timeoutMs
// has passed, and then it is a time-out of the caller as above. WakeDelay
// stays 0. Never throws.
ConnectionTest RunConnectionTestHere(const TServerInfo &info, int timeoutMs);

// How long a test took, as the command line and the windows say it ("12.3 ms").
std::string ElapsedText(std::chrono::microseconds elapsed);

// True on success. A time-out sets message to "网络连接异常"; a failed test
// leaves message as it was.
bool TestServerConnection(const TServerInfo &info, std::string &message, int timeoutMs);

} // namespace paramset::connectivity
