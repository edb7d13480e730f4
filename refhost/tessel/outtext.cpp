/*
 * Copies a text into a caller's fixed-size buffer and reports its full length, or -1 for no value.
 */
#include "outtext.h"

#include "platform/codec.h"

#include <cstring>
#include <limits>

namespace tessel {

int32_t putText(std::string_view value, char *out, int32_t size) {
    if (out && size > 0) {
        // One byte is held back for the terminator, so size 1 yields an empty text.
        size_t n = paramset::platform::utf8CutLength(value, static_cast<size_t>(size) - 1);
        std::memcpy(out, value.data(), n);
        out[n] = '\0';
    }
    constexpr size_t kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value.size() < kMax ? value.size() : kMax);
}

int32_t putNoValue(char *out, int32_t size) {
    if (out && size > 0)
        out[0] = '\0';
    return -1;
}

} // namespace tessel
