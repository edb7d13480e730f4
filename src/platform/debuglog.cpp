#include "debuglog.h"

#include "files.h"

#include <string>
#include <unistd.h>

namespace paramset::platform {

void debugOutput(std::string_view line) {
    // One write a line keeps lines of concurrent threads whole; stdio is
    // avoided because its buffers may already be torn down at exit.
    std::string text(line);
    text += '\n';
    writeAllBytes(STDERR_FILENO, text);
}

long currentThreadId() { return static_cast<long>(::gettid()); }

} // namespace paramset::platform
