#include "hostbuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace paramset::host {

namespace {
// The handle in front keeps the data aligned as malloc's own blocks are.
constexpr size_t kHeader = alignof(std::max_align_t);
} // namespace

RawHostBuffer::RawHostBuffer(size_t size) : size_(size) {
    if (size == 0)
        return;
    block_ = std::calloc(1, kHeader + size);
    if (!block_)
        throw std::bad_alloc();
    std::memcpy(block_, &block_, sizeof block_);
    data_ = static_cast<char *>(block_) + kHeader;
}

RawHostBuffer::~RawHostBuffer() {
    if (!data_)
        return;
    void *handle = nullptr;
    std::memcpy(&handle, data_ - kHeader, sizeof handle);
    std::free(handle);
}

bool fetchHostText(const FillText &fill, std::string &text) {
    // Most values fit the first buffer, which lives on the stack: loading
    // channels asks the host for several texts per menu, thousands in all.
    // Not cleared (a kilobyte a call, thousands of calls): the text ends at
    // the host's terminator or at the length it reports, whichever is first.
    char first[1024];
    first[0] = '\0';
    const int32_t firstFull = fill(first, static_cast<int32_t>(sizeof first));
    if (firstFull < 0)
        return false;
    if (static_cast<size_t>(firstFull) < sizeof first) {
        text.assign(first, strnlen(first, static_cast<size_t>(firstFull)));
        return true;
    }
    size_t size = static_cast<size_t>(firstFull) + 1;
    for (int attempt = 1; attempt < 4; ++attempt) {
        RawHostBuffer buffer(size);
        int32_t full = fill(buffer.data(), static_cast<int32_t>(buffer.size()));
        if (full < 0)
            return false;
        if (static_cast<size_t>(full) < buffer.size()) {
            text.assign(buffer.data(), std::strlen(buffer.data()));
            return true;
        }
        size = static_cast<size_t>(full) + 1;
    }
    return false;
}

std::string fetchHostText(const FillText &fill) {
    std::string text;
    fetchHostText(fill, text);
    return text;
}

} // namespace paramset::host
