#include "asciitext.h"

namespace paramset::platform {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace

std::string trimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string foldedCase(std::string text) {
    for (char &c : text)
        c = foldedChar(c);
    return text;
}

uint32_t foldedHash(std::string_view text) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(foldedChar(c))) * 16777619u;
    return hash;
}

} // namespace paramset::platform
