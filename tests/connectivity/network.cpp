#include "network.h"

namespace connectivitytest {

namespace {

std::unique_ptr<Network> &instance() {
    static std::unique_ptr<Network> network;
    return network;
}

// Stops the proxies when the test program ends, however it ends its tests.
class NetworkEnvironment : public testing::Environment {
public:
    void TearDown() override { Network::release(); }
};

// Runs during static initialisation, so the environment is known before the tests start.
// GoogleTest owns the object and deletes it.
const auto *const registered = testing::AddGlobalTestEnvironment(new NetworkEnvironment);

} // namespace

Network &Network::get() {
    std::unique_ptr<Network> &network = instance();
    if (!network) {
        network = std::make_unique<Network>();
        network->httpProxy = testsupport::ProxyProcess::tinyproxy();
        network->httpAuthProxy =
            testsupport::ProxyProcess::tinyproxy(kProxyUser, kHttpProxyPassword);
        network->dante = testsupport::ProxyProcess::dante();
        network->microsocks = testsupport::ProxyProcess::microsocks(kProxyUser, kSocksPassword);
    }
    return *network;
}

void Network::release() { instance().reset(); }

paramset::connectivity::TServerInfo originServer(const std::string &path, int port) {
    paramset::connectivity::TServerInfo info;
    info.Address = "127.0.0.1";
    // Port 0 means the shared origin, so such a call may start the network; a given port leaves it
    // alone.
    info.Port = std::to_string(port ? port : Network::get().origin.port());
    info.Path = path;
    info.Proxy = paramset::commconfig::DefaultProxyInfor();
    return info;
}

paramset::commconfig::TProxyInfor proxyRecord(uint8_t mode, int port, bool author,
                                              const std::string &user,
                                              const std::string &password) {
    paramset::commconfig::TProxyInfor proxy;
    proxy.enable = true;
    proxy.mode = mode;
    proxy.server = "127.0.0.1";
    proxy.port = port;
    proxy.author = author;
    proxy.user = user;
    proxy.password = password;
    return proxy;
}

} // namespace connectivitytest
