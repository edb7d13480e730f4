/*
 * Maps the stored proxy mode byte to its text name and back, through one table that both
 * directions scan.
 */
#include "proxyinfor.h"

namespace paramset::commconfig {

namespace {

struct ModeName {
    ProxyMode mode;
    const char *name;
};

// A kind missing from this table prints as "unknown" and does not parse.
constexpr ModeName kModeNames[] = {
    {ProxyMode::Http, "http"}, {ProxyMode::Socks4, "socks4"}, {ProxyMode::Socks5, "socks5"}};

} // namespace

const char *ProxyModeName(uint8_t mode) {
    for (const ModeName &m : kModeNames)
        if (static_cast<uint8_t>(m.mode) == mode)
            return m.name;
    return "unknown";
}

std::optional<ProxyMode> ParseProxyMode(std::string_view name) {
    for (const ModeName &m : kModeNames)
        if (name == m.name)
            return m.mode;
    return std::nullopt;
}

} // namespace paramset::commconfig
