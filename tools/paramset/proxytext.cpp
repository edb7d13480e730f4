/*
 * Turns a proxy record into one line of text or into JSON members, and tells why a proxy file has
 * no record in a section. Both renderings ask DirectReason first and drop the proxy's own fields
 * when it gives a reason, so they agree on whether a test goes direct.
 */
#include "proxytext.h"

#include "connectivity/httptest.h"
#include "platform/inifile.h"

namespace paramsettool {

std::string proxyDescription(const paramset::commconfig::TProxyInfor &p) {
    const std::string direct = paramset::connectivity::DirectReason(p);
    if (!direct.empty())
        return "direct (" + direct + ")";
    std::string text = std::string(paramset::commconfig::ProxyModeName(p.mode)) + " " + p.server +
                       ":" + std::to_string(p.port);
    if (p.author)
        text += " as " + p.user + (p.password.empty() ? " (no password)" : " (password set)");
    return text;
}

void writeProxyJson(JsonWriter &json, const paramset::commconfig::TProxyInfor &p) {
    const std::string direct = paramset::connectivity::DirectReason(p);
    json.key("proxy");
    // Each branch writes both "proxy" and "direct" and makes one of them null, so a reader finds
    // both keys.
    if (!direct.empty()) {
        json.null().key("direct").value(direct);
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
    json.key("direct").null();
}

std::string missingProxyRecord(const std::string &file, const std::string &section) {
    const paramset::platform::IniFile ini(file);
    // Comes before the other checks, so an unreadable file is not reported as a missing record.
    ini.throwIfUnreadable();
    if (!ini.existed())
        return "no such file";
    if (!ini.hasSection(section))
        return "no such section in the file";
    return {};
}

} // namespace paramsettool
