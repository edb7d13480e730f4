#include "asciitext.h"

namespace paramset::platform {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

char foldedChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldedChar(a[i]) != foldedChar(b[i]))
            return false;
    return true;
}

} // namespace paramset::platform
