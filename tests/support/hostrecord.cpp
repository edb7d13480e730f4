/*
 * Copies a host record into strings line by line, asking for each line's length before fetching
 * its text.
 */
#include "support/hostrecord.h"

namespace testsupport {

std::vector<std::string> hostRecord(RecordCount count, RecordLine line) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < count(); ++i) {
        // The call with a null buffer and size 0 yields the length; one more byte holds the
        // terminating NUL.
        std::vector<char> text(static_cast<size_t>(line(i, nullptr, 0)) + 1, '\0');
        line(i, text.data(), static_cast<int32_t>(text.size()));
        lines.emplace_back(text.data());
    }
    return lines;
}

} // namespace testsupport
