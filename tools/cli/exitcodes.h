// exitcodes.h: what the exit code of paramhost and paramset says failed, so
// that a script can tell a typing error from a server that is down. --help
// and the manual pages list them (kExitCodeHelp).
#pragma once

namespace cli {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitFailed = 1,            // the command failed for a reason not listed below
    kExitUsage = 2,             // an unknown command or option, a missing or bad value
    kExitInstallation = 3,      // the installation cannot be opened (or its copy made)
    kExitWriteFailed = 4,       // a file could not be written
    kExitNameNotResolved = 5,   // the name of a server or proxy cannot be resolved
    kExitConnectionRefused = 6, // the server or the proxy refused the connection
    kExitTimedOut = 7,          // no answer in time
    kExitProxyRefused = 8,      // the proxy refused the request or asked for a login
    kExitServerError = 9,       // the server answered with an error status
};

inline constexpr const char kExitCodeHelp[] =
    "Exit status:\n"
    "  0  success\n"
    "  1  the command failed for another reason (the message says which)\n"
    "  2  usage: an unknown command or option, a missing or bad value\n"
    "  3  the installation cannot be opened\n"
    "  4  a file could not be written\n"
    "  5  a server's or the proxy's name cannot be resolved\n"
    "  6  the server or the proxy refused the connection\n"
    "  7  timed out\n"
    "  8  the proxy refused the request or asked for a user name and password\n"
    "  9  the server answered with an error\n"
    "With --json every outcome is one JSON document on standard output; a\n"
    "failure that has no other document is {\"error\": MESSAGE, \"exitCode\": N}.\n"
    "A failure also prints one line on standard error.\n";

} // namespace cli
