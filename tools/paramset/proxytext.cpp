#include "proxytext.h"

namespace paramsettool {

const char *proxyKindName(uint8_t mode) {
    switch (mode) {
    case 0: return "http";
    case 1: return "socks4";
    case 2: return "socks5";
    default: return "none";
    }
}

std::string proxyDescription(const paramset::commconfig::TProxyInfor &p) {
    if (!p.enable)
        return "none";
    std::string text =
        std::string(proxyKindName(p.mode)) + " " + p.server + ":" + std::to_string(p.port);
    if (p.author)
        text += " as " + p.user + (p.password.empty() ? " (no password)" : " (password set)");
    return text;
}

void writeProxyJson(JsonWriter &json, const paramset::commconfig::TProxyInfor &p) {
    if (!p.enable) {
        json.null();
        return;
    }
    json.beginObject()
        .key("kind")
        .value(proxyKindName(p.mode))
        .key("server")
        .value(p.server)
        .key("port")
        .value(p.port)
        .key("user")
        .value(p.author ? p.user : std::string())
        .key("passwordSet")
        .value(p.author && !p.password.empty())
        .endObject();
}

} // namespace paramsettool
