/*
 * Renders a proxy record for people and for JSON by one rule: a proxy that is off has no details,
 * and user and password count only when login is on.
 */
#include "proxytext.h"

namespace paramsettool {

std::string proxyDescription(const paramset::commconfig::TProxyInfor &p) {
    if (!p.enable)
        return "none";
    std::string text = std::string(paramset::commconfig::ProxyModeName(p.mode)) + " " + p.server +
                       ":" + std::to_string(p.port);
    if (p.author)
        text += " as " + p.user + (p.password.empty() ? " (no password)" : " (password set)");
    return text;
}

// The user and passwordSet keys stay when login is off, with "" and false, so a reader can rely on
// them.
void writeProxyJson(JsonWriter &json, const paramset::commconfig::TProxyInfor &p) {
    if (!p.enable) {
        json.null();
        return;
    }
    json.beginObject()
        .key("kind")
        .value(paramset::commconfig::ProxyModeName(p.mode))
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
