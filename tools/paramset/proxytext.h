// proxytext.h: how the server commands show the proxy a test goes through.
// The password is never shown, only whether there is one.
#pragma once

#include "commands.h"

#include "commconfig/proxyinfor.h"

#include <string>

namespace paramsettool {

// "none" for a proxy that is off, else "socks5 host:port as user (password set)".
std::string proxyDescription(const paramset::commconfig::TProxyInfor &proxy);
// The proxy as a JSON object, or null when it is off.
void writeProxyJson(JsonWriter &json, const paramset::commconfig::TProxyInfor &proxy);

} // namespace paramsettool
