// hosttext.h: reading the texts that libtessel hands back in a buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace refhosttest {

struct HostText {
    int32_t result = 0; // what the function returned
    std::string text;   // what it left in the buffer
};

// Calls `fill(buffer, size)` with a buffer of `size` bytes.
template <typename Fill> HostText hostText(Fill fill, int32_t size = 4096) {
    std::vector<char> buffer(static_cast<size_t>(size), '\x7f');
    HostText t;
    t.result = fill(buffer.data(), size);
    t.text = buffer.data();
    return t;
}

} // namespace refhosttest
