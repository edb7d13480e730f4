/*
 * Checks that proxy mode numbers and their names convert both ways, that a number outside the
 * modes still gets a name, and that other text parses to no mode.
 */
#include "commconfig/proxyinfor.h"

#include <gtest/gtest.h>

namespace {

using paramset::commconfig::ParseProxyMode;
using paramset::commconfig::ProxyMode;
using paramset::commconfig::ProxyModeName;

TEST(ProxyModeNames, NameEveryKindAndNothingElse) {
    for (ProxyMode mode : {ProxyMode::Http, ProxyMode::Socks4, ProxyMode::Socks5}) {
        const char *name = ProxyModeName(static_cast<uint8_t>(mode));
        EXPECT_EQ(ParseProxyMode(name), mode) << name;
    }
    EXPECT_STREQ(ProxyModeName(0), "http");
    EXPECT_STREQ(ProxyModeName(2), "socks5");
    EXPECT_STREQ(ProxyModeName(3), "unknown"); // stored files may hold any byte
    // Names must match exactly, in case and blanks, and the fallback "unknown" does not parse
    // back.
    for (const char *other : {"", "unknown", "SOCKS5", "socks", " http"})
        EXPECT_EQ(ParseProxyMode(other), std::nullopt) << other;
}

} // namespace
