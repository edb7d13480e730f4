#include "debuglog.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace paramset::platform {

void debugOutput(std::string_view line) {
    // One write a line keeps lines of concurrent threads whole; stdio is
    // avoided because its buffers may already be torn down at exit.
    std::string text(line);
    text += '\n';
    const char *p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

long currentThreadId() { return static_cast<long>(::gettid()); }

} // namespace paramset::platform
