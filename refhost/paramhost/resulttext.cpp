/*
 * Looks up one value in a name=value;... string by cutting it at each semicolon, and decodes
 * escapes only in the value found, so an escaped separator never splits an item.
 */
#include "resulttext.h"

#include <cctype>

namespace paramhost {

namespace {

bool sameName(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    // tolower is undefined for negative values, which UTF-8 bytes become where char is signed;
    // hence the casts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string unescaped(const std::string &stored) {
    std::string value;
    // One pass, so decoded output is not scanned again: "a&eq%b" gives "a=b".
    for (size_t i = 0; i < stored.size();) {
        if (stored.compare(i, 4, "&eq%") == 0) {
            value += '=';
            i += 4;
        } else if (stored.compare(i, 5, "&lim%") == 0) {
            value += ';';
            i += 5;
        } else {
            value += stored[i++];
        }
    }
    return value;
}

} // namespace

std::string resultValue(const std::string &text, const std::string &name) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        const size_t equals = item.find('=');
        // An empty value does not end the search: "a=;A=5" gives "5" for "a".
        if (equals != std::string::npos && equals + 1 < item.size() &&
            sameName(item.substr(0, equals), name))
            return unescaped(item.substr(equals + 1));
        start = end + 1;
    }
    return {};
}

} // namespace paramhost
