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
//
// cause, when given, gets what lies beneath a failure's message in plain
// words for an administrator ("connection refused by 127.0.0.1:3128",
// "timed out after 1000 ms while connecting", "the SOCKS5 proxy refused the
// user name or password", "the proxy answered HTTP 407"); the message stays
// the system's own text.
//
// totalMs, above 0, bounds the whole request as well: it fails as timed out
// once that time has passed, whatever it is doing.
//
// failure, when given, gets the kind of a failure (None after a success), so
// that a caller such as the command line can tell them apart.
enum class TestFailure {
    None,
    NameNotResolved,   // the server's or the proxy's name
    ConnectionRefused, // by the server or the proxy
    TimedOut,
    ProxyRefused, // the proxy answered: it refused, or wants a valid login
    ServerError,  // the server answered with a status that is no success
    Other,
};
bool TestHttpServer(const TServerInfo &info, std::string &message, int timeoutMs,
                    const std::function<bool()> &abandoned = {}, std::string *cause = nullptr,
                    int totalMs = 0, TestFailure *failure = nullptr);

// Why a test with this proxy record goes straight to the server: the proxy
// is off, has an unknown kind or no server. Empty when it goes through the
// proxy.
std::string DirectReason(const commconfig::TProxyInfor &proxy);

// The text for an answer whose status is not a success.
std::string StatusMessage(long status);

} // namespace paramset::connectivity
