// hostbuffer.h: the caller-supplied text buffers that host functions fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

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

// A call of a host function that fills `out` (`size` bytes) and returns the
// full length of its value. It refers to the callable it was made from and
// copies nothing, so it lives no longer than the fetch it is passed to. (A
// std::function would allocate for most of these callables, and loading
// channels makes over a million calls.)
class FillText {
public:
    template <typename Fill>
    requires(!std::is_same_v<std::remove_cvref_t<Fill>, FillText> &&
             std::is_invocable_r_v<int32_t, const Fill &, char *, int32_t>)
        FillText(const Fill &fill)
        : fill_(&fill), call_([](const void *f, char *out, int32_t size) -> int32_t {
              return (*static_cast<const Fill *>(f))(out, size);
          }) {}

    int32_t operator()(char *out, int32_t size) const { return call_(fill_, out, size); }

private:
    const void *fill_;
    int32_t (*call_)(const void *fill, char *out, int32_t size);
};

// Calls `fill`, asking again with a bigger buffer when the first was too
// small. Nothing when the host has no value (a negative result).
bool fetchHostText(const FillText &fill, std::string &text);
std::string fetchHostText(const FillText &fill);

} // namespace paramset::host
