// hostbuffer.h: the caller-supplied text buffers that host functions fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace paramset::host {

// A zero-filled block with room for its own handle in front of the pointer
// the host sees, released through that handle. Zero bytes give no block.
class RawHostBuffer {
public:
    explicit RawHostBuffer(size_t size);
    ~RawHostBuffer();
    RawHostBuffer(const RawHostBuffer &) = delete;
    RawHostBuffer &operator=(const RawHostBuffer &) = delete;

    char *data() const { return data_; }
    size_t size() const { return size_; }

private:
    void *block_ = nullptr;
    char *data_ = nullptr;
    size_t size_ = 0;
};

// Calls a host function that fills a buffer and returns the full length of
// its value, asking again with a bigger buffer when the first was too small.
// Nothing when the host has no value (a negative result).
using FillText = std::function<int32_t(char *out, int32_t size)>;
bool fetchHostText(const FillText &fill, std::string &text);
std::string fetchHostText(const FillText &fill);

} // namespace paramset::host
