// testurl.h: the address that a server test asks for.
#pragma once

#include "connectivity/serverinfo.h"

#include <optional>
#include <string>

namespace paramset::connectivity {

// "http://" + the address in lower case without its "http://" prefix and one
// trailing "/" + ":" + Port as given + "/" Path when there is one. Nothing
// when no address is left.
std::optional<std::string> TestUrl(const TServerInfo &info);

// TestUrl with the port as the request uses it (TestPort), so that a port
// that is not a number asks port 80 instead of making the URL unreadable.
std::optional<std::string> RequestUrl(const TServerInfo &info);

// Port read as an integer: 80 when it is not a number.
int TestPort(const std::string &port);

} // namespace paramset::connectivity
