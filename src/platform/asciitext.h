// asciitext.h: the one trim and the one case-insensitive comparison of the
// module and the host. Both work on bytes and touch ASCII only, so a code
// page 936 or UTF-8 text passes through unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace paramset::platform {

// Without the blanks and control characters (every byte up to the space) at
// either end, as settings files, typed fields and records have always been
// trimmed.
std::string trimmed(std::string_view text);
// The same, as a part of `text`.
std::string_view trimmedView(std::string_view text);

// ASCII letters lowered, every other byte kept.
std::string foldedCase(std::string text);

// True when every byte is ASCII: such a text is the same in UTF-8 and in
// code page 936.
inline bool isAsciiText(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// An ASCII letter lowered, every other byte kept.
constexpr char foldedChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal once folded: how names in settings files, parameter strings and
// records compare. Inline: lookups by name run it for every candidate.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldedChar(a[i]) != foldedChar(b[i]))
            return false;
    return true;
}

// A hash that agrees with equalsIgnoringCase, without a folded copy.
uint32_t foldedHash(std::string_view text);

} // namespace paramset::platform
