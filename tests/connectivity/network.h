// network.h: the peers that the connectivity tests share within one test
// program run, and server records that reach them.
#pragma once

#include "connectivity/serverinfo.h"
#include "support/peers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace connectivitytest {

inline const char *const kProxyUser = "alice";
// tinyproxy's configuration takes word characters only; microsocks gets the
// separators that a URL would misread.
inline const char *const kHttpProxyPassword = "s3cret-pw.1";
inline const char *const kSocksPassword = "pa:ss@w;rd";

// Started on first use, stopped when the program ends.
struct Network {
    testsupport::HttpOrigin origin;
    testsupport::SilentPort silent;
    testsupport::RefusingPort refusing;
    int refusedPort = refusing.port();
    std::unique_ptr<testsupport::ProxyProcess> httpProxy;
    std::unique_ptr<testsupport::ProxyProcess> httpAuthProxy;
    std::unique_ptr<testsupport::ProxyProcess> dante;
    std::unique_ptr<testsupport::ProxyProcess> microsocks;

    static Network &get();
    static void release();
};

// Direct to the origin (or to port when not 0), with path.
paramset::connectivity::TServerInfo originServer(const std::string &path = {}, int port = 0);

// A proxy record of a kind, enabled, on 127.0.0.1.
paramset::commconfig::TProxyInfor proxyRecord(uint8_t mode, int port, bool author = false,
                                              const std::string &user = {},
                                              const std::string &password = {});

// Asserts inside a test that a peer runs.
#define ASSERT_PEER(peer)                                                                          \
    ASSERT_TRUE((peer) && (peer)->ok()) << ((peer) ? (peer)->error() : "not started")

} // namespace connectivitytest
