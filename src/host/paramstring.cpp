#include "paramstring.h"

#include "platform/asciitext.h"

namespace paramset::host {

namespace {

constexpr char kItemSeparator = ';';
constexpr char kValueSeparator = '=';

// Copies the stretches between hits and never rescans replaced text. from must not be empty: pos
// would then never advance and the loop would not end.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

bool sameName(std::string_view a, std::string_view b) { return platform::equalsIgnoringCase(a, b); }

// An item without "=" has an empty name and an empty value.
std::string_view nameOf(std::string_view item) {
    size_t eq = item.find(kValueSeparator);
    return eq == std::string_view::npos ? std::string_view() : item.substr(0, eq);
}

std::string_view valueOf(std::string_view item) {
    size_t eq = item.find(kValueSeparator);
    return eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
}

// The view is given length 1 because the lone char has no closing zero.
std::vector<std::string> nonEmptyItems(const std::string &text) {
    std::vector<std::string> items;
    SplitParams(text, std::string_view(&kItemSeparator, 1), items);
    return items;
}

// Every item followed by ";". Items are kept as they were, so an item
// without "=" survives a rebuild instead of turning into "=;".
std::string rebuild(const std::vector<std::string> &items) {
    std::string out;
    for (const std::string &item : items) {
        out += item;
        out += kItemSeparator;
    }
    return out;
}

// Takes the first match even when its value is empty, unlike GetParamValue. In "A=;A=5", reading A
// gives 5, but removing A drops the empty item and leaves "A=5;".
long findItem(const std::vector<std::string> &items, const std::string &name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (sameName(nameOf(items[i]), name))
            return static_cast<long>(i);
    return -1;
}

} // namespace

// The second pass cannot disturb the first, since "&eq%" contains no ";". For example, "a=b;c"
// becomes "a&eq%b&lim%c".
std::string EscapeParamValue(std::string_view value) {
    return replaceAll(replaceAll(value, "=", "&eq%"), ";", "&lim%");
}

std::string UnescapeParamValue(std::string_view stored) {
    return replaceAll(replaceAll(stored, "&eq%", "="), "&lim%", ";");
}

std::string GetParamValue(const std::string &text, const std::string &name) {
    std::string_view rest(text);
    for (;;) {
        size_t sep = rest.find(kItemSeparator);
        std::string_view item = rest.substr(0, sep);
        if (sep == std::string_view::npos) {
            // The last item answers even with an empty value.
            return sameName(nameOf(item), name) ? UnescapeParamValue(valueOf(item)) : std::string();
        }
        // The emptiness test is what lets a later item of the same name answer.
        if (sameName(nameOf(item), name) && !valueOf(item).empty())
            return UnescapeParamValue(valueOf(item));
        rest.remove_prefix(sep + 1);
    }
}

std::string SetParamValue(const std::string &text, const std::string &name,
                          const std::string &value) {
    const std::string escaped = EscapeParamValue(value);
    if (text.empty())
        return name + kValueSeparator + escaped;
    std::vector<std::string> items = nonEmptyItems(text);
    long found = findItem(items, name);
    if (found < 0) {
        // Appending keeps the old text byte for byte, so "A=1" with B set to 2 gives "A=1;B=2"
        // without a closing ";".
        std::string out = text;
        if (out.back() != kItemSeparator)
            out += kItemSeparator;
        return out + name + kValueSeparator + escaped;
    }
    // Rebuilding keeps the stored spelling of the name, drops empty pieces and ends with ";":
    // "Port=80;;B=2" with port set to 90 becomes "Port=90;B=2;".
    auto at = items.begin() + found;
    if (escaped.empty())
        items.erase(at);
    else
        *at = std::string(nameOf(*at)) + kValueSeparator + escaped;
    return rebuild(items);
}

std::string RemoveParam(const std::string &text, const std::string &name) {
    if (text.empty())
        return text;
    std::vector<std::string> items = nonEmptyItems(text);
    long found = findItem(items, name);
    if (found < 0)
        return text;
    items.erase(items.begin() + found);
    return rebuild(items);
}

void SplitParams(std::string_view text, std::string_view separator,
                 std::vector<std::string> &list) {
    if (separator.empty()) {
        if (!text.empty())
            list.emplace_back(text);
        return;
    }
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t hit = text.find(separator, pos);
        if (hit == std::string_view::npos)
            hit = text.size();
        if (hit > pos)
            list.emplace_back(text.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
}

} // namespace paramset::host
