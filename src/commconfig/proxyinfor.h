// proxyinfor.h: the proxy record that the store reads and writes and the
// connectivity test uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace paramset::commconfig {

enum class ProxyMode : uint8_t { Http = 0, Socks4 = 1, Socks5 = 2 };

// The kinds as administrators name them: "http", "socks4", "socks5";
// "unknown" for a byte that is no kind.
const char *ProxyModeName(uint8_t mode);
// The kind of one of those names, exactly as written; nothing for others.
std::optional<ProxyMode> ParseProxyMode(std::string_view name);

struct TProxyInfor {
    bool enable = false;
    uint8_t mode = 0; // ProxyMode; stored files may hold any byte
    std::string server;
    int32_t port = 8080;
    bool author = false;
    std::string user;
    std::string password; // in the clear, in memory only
};

TProxyInfor DefaultProxyInfor();

} // namespace paramset::commconfig
