#include "asciitext.h"

#include <cstring>

namespace paramset::platform {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace

std::string_view trimmedView(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string trimmed(std::string_view text) { return std::string(trimmedView(text)); }

std::string foldedCase(std::string text) {
    for (char &c : text)
        c = foldedChar(c);
    return text;
}

// Eight bytes at a time: names are hashed for every lookup of a section or
// a record. Each byte is folded as foldedChar folds it.
uint32_t foldedHash(std::string_view text) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15u;
    auto folded = [&](uint64_t w) {
        const uint64_t low = w & ~kHigh; // every byte below 0x80, so no carries below
        const uint64_t fromA = low + (0x80 - 'A') * kOnes;
        const uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;
        const uint64_t upper = fromA & ~pastZ & ~w & kHigh; // 'A' to 'Z' exactly
        return w | (upper >> 2);                            // + 0x20
    };
    uint64_t hash = kMix ^ text.size();
    auto mix = [&](uint64_t w) {
        hash = (hash ^ folded(w)) * kMix;
        hash ^= hash >> 32;
    };
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + at, 8);
        mix(w);
    }
    if (at < text.size()) {
        uint64_t w = 0;
        std::memcpy(&w, text.data() + at, text.size() - at);
        mix(w);
    }
    return static_cast<uint32_t>(hash ^ (hash >> 29));
}

} // namespace paramset::platform
