// proxytext.h: how the server commands show the proxy a test goes through.
// The password is never shown, only whether there is one.
#pragma once

#include "commands.h"

#include "commconfig/proxyinfor.h"

#include <string>

namespace paramsettool {

// "socks5 host:port as user (password set)", or "direct (why)" for a test
// that goes straight to the server: a proxy that is off, or on without a
// server, is not used.
std::string proxyDescription(const paramset::commconfig::TProxyInfor &proxy);
// The members "proxy" (an object, or null when it is not used) and "direct"
// (why it is not used, or null).
void writeProxyJson(JsonWriter &json, const paramset::commconfig::TProxyInfor &proxy);

// Why a proxy file holds no record in `section` ("no such file", "no such
// section in the file"); empty when it holds one. The store reads either as
// the default record, which must not pass for a saved one. Throws
// std::system_error when the file exists but cannot be read.
std::string missingProxyRecord(const std::string &file, const std::string &section);

} // namespace paramsettool
