// httptest.h: one HTTP HEAD request to a server, directly or through the
// proxy of the server record.
#pragma once

#include "connectivity/serverinfo.h"

#include <functional>
#include <string>

namespace paramset::connectivity {

// True when the server answers with a success status. Otherwise false, with
// message set to the text the user sees for that kind of failure; an empty
// address sends nothing and leaves message as it was. Never throws.
//
// timeoutMs bounds connecting (to the server or proxy, SOCKS negotiation
// included) and every wait for data of the answer; the wait for data counts
// whole seconds, rounded up. 0 or less: no bound.
//
// abandoned, when given, is asked while the request runs (at least once a
// second); true ends the request at once, as a failure.
bool TestHttpServer(const TServerInfo &info, std::string &message, int timeoutMs,
                    const std::function<bool()> &abandoned = {});

// The text for an answer whose status is not a success.
std::string StatusMessage(long status);

} // namespace paramset::connectivity
