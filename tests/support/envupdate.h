// envupdate.h: what the host's environment-update object was handed, as the
// control surface records it.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Every recorded call, one line each, oldest first.
std::vector<std::string> envUpdateCalls();
// The password the call at `index` received; empty when it was no SetProxy.
std::string envUpdatePassword(int index);
// The SetProxy lines only.
std::vector<std::string> envUpdateProxyCalls();
// The file the host's updater reads its proxy from.
std::string updaterProxyFile();

} // namespace testsupport
