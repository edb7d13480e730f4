// testexitcode.h: the exit code that says why a server test failed.
#pragma once

#include "cli/exitcodes.h"
#include "connectivity/httptest.h"

namespace paramsettool {

inline int exitCodeFor(paramset::connectivity::TestFailure failure) {
    using paramset::connectivity::TestFailure;
    switch (failure) {
    case TestFailure::None: return cli::kExitFailed; // failed without a request (no address)
    case TestFailure::NameNotResolved: return cli::kExitNameNotResolved;
    case TestFailure::ConnectionRefused: return cli::kExitConnectionRefused;
    case TestFailure::TimedOut: return cli::kExitTimedOut;
    case TestFailure::ProxyRefused: return cli::kExitProxyRefused;
    case TestFailure::ServerError: return cli::kExitServerError;
    case TestFailure::Other: return cli::kExitFailed;
    }
    return cli::kExitFailed;
}

} // namespace paramsettool
