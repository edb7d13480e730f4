/*
 * Builds the URL of a server record. TestUrl keeps the port text as entered, while RequestUrl
 * passes it through TestPort first, so the two can differ: port "+8080" stays so in one and
 * becomes 8080 in the other.
 */
#include "connectivity/testurl.h"

#include "platform/asciitext.h"

#include <charconv>

namespace paramset::connectivity {

namespace {

std::optional<std::string> buildUrl(const TServerInfo &info, const std::string &port) {
    std::string address = paramset::platform::foldedCase(info.Address);
    const std::string prefix = "http://";
    if (size_t at = address.find(prefix); at != std::string::npos)
        address.erase(0, at + prefix.size());
    if (address.empty())
        return std::nullopt;
    if (address.back() == '/')
        address.pop_back();
    std::string url = prefix + address + ":" + port;
    if (!info.Path.empty())
        url += "/" + info.Path;
    return url;
}

} // namespace

std::optional<std::string> TestUrl(const TServerInfo &info) { return buildUrl(info, info.Port); }

std::optional<std::string> RequestUrl(const TServerInfo &info) {
    return buildUrl(info, std::to_string(TestPort(info.Port)));
}

int TestPort(const std::string &port) {
    const char *first = port.data();
    const char *last = first + port.size();
    // std::from_chars accepts no plus sign, so it is skipped here.
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // Empty text, trailing characters as in "80a" and numbers too large for int all fall back to
    // 80.
    if (error != std::errc() || end != last || first == last)
        return 80;
    return value;
}

} // namespace paramset::connectivity
