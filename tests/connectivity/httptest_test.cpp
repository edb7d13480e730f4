/*
 * Runs TestHttpServer against live peers on the local machine and compares its result, its message
 * for the user, the cause and the kind of failure. The first part is driven by a table: serverFor
 * turns a row into a TServerInfo, proxyFor finds the proxy it needs, and one parameterised test
 * makes the call and checks the answer. The single tests after it look at URLs, status messages,
 * proxy settings, reused connections and environment variables. They share the peers held by
 * Network, so checks on the origin's log use its last line or the growth of its count, not its
 * total.
 */
#include "network.h"

#include "connectivity/httptest.h"
#include "support/becomes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>

#include <sys/socket.h>

using connectivitytest::Network;
using connectivitytest::originServer;
using connectivitytest::proxyRecord;
using paramset::connectivity::TestFailure;
using paramset::connectivity::TestHttpServer;
using paramset::connectivity::TServerInfo;

namespace {

// Both texts also serve failures that have no HTTP status. An error status without a text of its
// own puts its number before the first one, as in 500:网络连接异常.
const char *const kFailed = "网络连接异常";
const char *const kTimedOut = "网络连接超时";

// Socks4 and Socks5 go through the same proxy process and differ only in the kind set in the proxy
// record.
enum class Route { Direct, Http, HttpAuth, Socks4, Socks5, Socks5Auth };
// Refused is a port that turns connections away, so it fails quickly. Silent gives no answer, so
// the call ends only when its limit runs out.
enum class Target { Ok, NotFound, ServerError, Refused, Silent };

// How a case reaches the proxy: as it should, or with one thing wrong.
enum class Twist { None, NoCredentials, WrongPassword, ProxyRefused, ProxySilent, Socks4UserId };

// One row of the matrix. The cause is searched for as a part of the reported text, so it can leave
// out ports and measured times that change from run to run.
struct Case {
    const char *name;
    Route route;
    Target target;
    Twist twist;
    const char *message; // nullptr: success
    const char *cause;   // what the cause of a failure says
    // Rows that expect success leave this out and so expect None.
    TestFailure failure = TestFailure::None;
};

// The same fault looks different by route. A refused origin gives ConnectionRefused when direct,
// ServerError through the HTTP proxy, which answers 500 itself, and ProxyRefused through SOCKS,
// where the proxy reports that it could not connect. For the same reason the cause says "the
// server or the proxy" for most statuses on an HTTP proxy route, but "the server" behind SOCKS,
// which only passes the bytes on. A 407 can be put down to the proxy alone.
const Case kCases[] = {
    {"DirectOk", Route::Direct, Target::Ok, Twist::None, nullptr, nullptr},
    {"DirectNotFound", Route::Direct, Target::NotFound, Twist::None, "目标地址无法到达",
     "the server answered HTTP 404", TestFailure::ServerError},
    {"DirectServerError", Route::Direct, Target::ServerError, Twist::None, "500:网络连接异常",
     "the server answered HTTP 500", TestFailure::ServerError},
    {"DirectOriginRefused", Route::Direct, Target::Refused, Twist::None, kFailed,
     "connection refused by the server", TestFailure::ConnectionRefused},
    {"DirectTimeout", Route::Direct, Target::Silent, Twist::None, kTimedOut,
     "ms (limit 1000 ms) while waiting for the answer", TestFailure::TimedOut},

    {"HttpOk", Route::Http, Target::Ok, Twist::None, nullptr, nullptr},
    {"HttpNotFound", Route::Http, Target::NotFound, Twist::None, "目标地址无法到达",
     "the server or the proxy answered HTTP 404", TestFailure::ServerError},
    {"HttpServerError", Route::Http, Target::ServerError, Twist::None, "500:网络连接异常",
     "the server or the proxy answered HTTP 500", TestFailure::ServerError},
    // tinyproxy answers an origin it cannot reach with 500.
    {"HttpOriginRefused", Route::Http, Target::Refused, Twist::None, "500:网络连接异常",
     "the server or the proxy answered HTTP 500", TestFailure::ServerError},
    {"HttpOriginTimeout", Route::Http, Target::Silent, Twist::None, kTimedOut, "timed out after ",
     TestFailure::TimedOut},
    {"HttpProxyRefused", Route::Http, Target::Ok, Twist::ProxyRefused, kFailed,
     "connection refused by the proxy 127.0.0.1:", TestFailure::ConnectionRefused},
    {"HttpProxyTimeout", Route::Http, Target::Ok, Twist::ProxySilent, kTimedOut, "timed out after ",
     TestFailure::TimedOut},

    {"HttpAuthOk", Route::HttpAuth, Target::Ok, Twist::None, nullptr, nullptr},
    {"HttpAuthNotFound", Route::HttpAuth, Target::NotFound, Twist::None, "目标地址无法到达",
     "the server or the proxy answered HTTP 404", TestFailure::ServerError},
    // tinyproxy: no credentials give 407, a wrong password 401.
    {"HttpAuthMissing", Route::HttpAuth, Target::Ok, Twist::NoCredentials,
     "代理用户名或口令验证失败", "the proxy answered HTTP 407", TestFailure::ProxyRefused},
    {"HttpAuthWrongPassword", Route::HttpAuth, Target::Ok, Twist::WrongPassword, "需要ssl验证",
     "the server or the proxy answered HTTP 401", TestFailure::ServerError},

    {"Socks4Ok", Route::Socks4, Target::Ok, Twist::None, nullptr, nullptr},
    {"Socks4WithUserId", Route::Socks4, Target::Ok, Twist::Socks4UserId, nullptr, nullptr},
    {"Socks4NotFound", Route::Socks4, Target::NotFound, Twist::None, "目标地址无法到达",
     "the server answered HTTP 404", TestFailure::ServerError},
    {"Socks4OriginRefused", Route::Socks4, Target::Refused, Twist::None, kFailed,
     "could not or would not reach the server", TestFailure::ProxyRefused},
    {"Socks4OriginTimeout", Route::Socks4, Target::Silent, Twist::None, kTimedOut,
     "timed out after ", TestFailure::TimedOut},
    {"Socks4ProxyRefused", Route::Socks4, Target::Ok, Twist::ProxyRefused, kFailed,
     "connection refused by the proxy 127.0.0.1:", TestFailure::ConnectionRefused},
    {"Socks4ProxyTimeout", Route::Socks4, Target::Ok, Twist::ProxySilent, kTimedOut,
     "while connecting to the proxy", TestFailure::TimedOut},

    {"Socks5Ok", Route::Socks5, Target::Ok, Twist::None, nullptr, nullptr},
    {"Socks5NotFound", Route::Socks5, Target::NotFound, Twist::None, "目标地址无法到达",
     "the server answered HTTP 404", TestFailure::ServerError},
    {"Socks5ServerError", Route::Socks5, Target::ServerError, Twist::None, "500:网络连接异常",
     "the server answered HTTP 500", TestFailure::ServerError},
    {"Socks5OriginRefused", Route::Socks5, Target::Refused, Twist::None, kFailed,
     "could not or would not reach the server", TestFailure::ProxyRefused},
    {"Socks5OriginTimeout", Route::Socks5, Target::Silent, Twist::None, kTimedOut,
     "timed out after ", TestFailure::TimedOut},
    {"Socks5ProxyRefused", Route::Socks5, Target::Ok, Twist::ProxyRefused, kFailed,
     "connection refused by the proxy 127.0.0.1:", TestFailure::ConnectionRefused},
    {"Socks5ProxyTimeout", Route::Socks5, Target::Ok, Twist::ProxySilent, kTimedOut,
     "while connecting to the proxy", TestFailure::TimedOut},

    {"Socks5AuthOk", Route::Socks5Auth, Target::Ok, Twist::None, nullptr, nullptr},
    {"Socks5AuthNotFound", Route::Socks5Auth, Target::NotFound, Twist::None, "目标地址无法到达",
     "the server answered HTTP 404", TestFailure::ServerError},
    {"Socks5AuthOriginRefused", Route::Socks5Auth, Target::Refused, Twist::None, kFailed,
     "could not or would not reach the server", TestFailure::ProxyRefused},
    {"Socks5AuthMissing", Route::Socks5Auth, Target::Ok, Twist::NoCredentials, kFailed,
     "accepts none of the offered ways to log in", TestFailure::ProxyRefused},
    {"Socks5AuthWrongPassword", Route::Socks5Auth, Target::Ok, Twist::WrongPassword, kFailed,
     "refused the user name or password", TestFailure::ProxyRefused},
};

// The silent cases wait out this limit; a peer that answers gets far longer,
// so that a loaded machine (proxies starting, sanitizers) cannot turn an
// answer into a time-out.
constexpr int kTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 15000;

// True for the rows that can end only by a time-out, which get the short limit so that each costs
// about a second. A new row with a peer that never answers must be covered here, or it waits 15
// seconds.
bool waitsOutTheLimit(const Case &c) {
    return c.target == Target::Silent || c.twist == Twist::ProxySilent;
}

class HttpTestRoutes : public testing::TestWithParam<Case> {};

// The proxy process a route needs, or nullptr for none.
testsupport::ProxyProcess *proxyFor(Route route) {
    Network &net = Network::get();
    switch (route) {
    case Route::Direct: return nullptr;
    case Route::Http: return net.httpProxy.get();
    case Route::HttpAuth: return net.httpAuthProxy.get();
    // One server handles both SOCKS versions without a login; the route with a login has a process
    // of its own.
    case Route::Socks4:
    case Route::Socks5: return net.dante.get();
    case Route::Socks5Auth: return net.microsocks.get();
    }
    return nullptr;
}

// Builds the input for a row in a fixed order: the target, the proxy's port, the proxy record, the
// right credentials, and last the twist that spoils or adds one thing. Later steps overwrite
// earlier ones, so the credential twists must stay at the end. On the direct route proxyPort is 0
// and is not used.
TServerInfo serverFor(const Case &c, int proxyPort) {
    Network &net = Network::get();
    TServerInfo info;
    switch (c.target) {
    case Target::Ok: info = originServer(); break;
    case Target::NotFound: info = originServer("status/404"); break;
    case Target::ServerError: info = originServer("status/500"); break;
    case Target::Refused: info = originServer({}, net.refusedPort); break;
    case Target::Silent: info = originServer({}, net.silent.port()); break;
    }
    // The port is swapped before the record is built from it. The origin stays reachable in these
    // rows, so the failure can come only from the way to the proxy.
    if (c.twist == Twist::ProxyRefused)
        proxyPort = net.refusedPort;
    if (c.twist == Twist::ProxySilent)
        proxyPort = net.silent.port();
    const bool auth = c.route == Route::HttpAuth || c.route == Route::Socks5Auth;
    switch (c.route) {
    case Route::Direct: break;
    case Route::Http:
    // The first argument is the kind of proxy: 0 for HTTP, 1 for SOCKS4 and 2 for SOCKS5.
    case Route::HttpAuth: info.Proxy = proxyRecord(0, proxyPort, auth); break;
    case Route::Socks4: info.Proxy = proxyRecord(1, proxyPort); break;
    case Route::Socks5:
    case Route::Socks5Auth: info.Proxy = proxyRecord(2, proxyPort, auth); break;
    }
    if (auth) {
        info.Proxy.user = connectivitytest::kProxyUser;
        // The two proxies with a login share the user name but have separate password constants.
        info.Proxy.password = c.route == Route::HttpAuth ? connectivitytest::kHttpProxyPassword
                                                         : connectivitytest::kSocksPassword;
    }
    if (c.twist == Twist::NoCredentials) {
        // User and password stay filled in, so this row also shows that they are not sent once
        // author is off.
        info.Proxy.author = false;
    } else if (c.twist == Twist::WrongPassword) {
        info.Proxy.password = "wrong";
    } else if (c.twist == Twist::Socks4UserId) {
        // SOCKS4 has no password, only a user id in the request. The proxy must still let the
        // request through when one is given.
        info.Proxy.author = true;
        info.Proxy.user = "someone";
    }
    return info;
}

TEST_P(HttpTestRoutes, GivesTheResultAndMessageOfThePeer) {
    const Case &c = GetParam();
    testsupport::ProxyProcess *proxy = proxyFor(c.route);
    if (c.route != Route::Direct) {
        ASSERT_PEER(proxy);
    }
    Network &net = Network::get();
    ASSERT_PEER(&net.origin);
    ASSERT_PEER(&net.silent);

    const TServerInfo info = serverFor(c, proxy ? proxy->port() : 0);
    // The peers outlive a single test, so only the difference from this count says anything about
    // this call.
    const size_t before = net.origin.requestCount();
    // The starting text shows whether the call touched the message: a success must leave it as
    // "before", a failure must replace it.
    std::string message = "before", cause;
    // Starts at a value that no row expects, so the call has to set it on success as well.
    TestFailure failure = TestFailure::Other;
    const bool ok =
        TestHttpServer(info, message, waitsOutTheLimit(c) ? kTimeoutMs : kAnswerTimeoutMs, {},
                       &cause, 0, &failure);
    // The kind a command line turns into its exit code.
    EXPECT_EQ(static_cast<int>(failure), static_cast<int>(c.failure));
    if (c.message) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(message, c.message);
        // Beside the system's text, what an administrator needs to know.
        EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
    } else {
        EXPECT_TRUE(ok) << message;
        EXPECT_EQ(message, "before");
        EXPECT_EQ(cause, "");
        // Exactly one request may reach the origin, also through a proxy with a login. This is an
        // ASSERT because back() below needs a log that is not empty.
        ASSERT_EQ(net.origin.requestCount(), before + 1);
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix "HEAD ".
        EXPECT_EQ(net.origin.requestLines().back().rfind("HEAD ", 0), 0u)
            << net.origin.requestLines().back();
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, HttpTestRoutes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &param) {
                             // The name becomes the end of the test's name, as in
                             // Matrix/HttpTestRoutes.GivesTheResultAndMessageOfThePeer/DirectOk.
                             // googletest wants these names unique and made of letters, digits and
                             // underscores only.
                             return std::string(param.param.name);
                         });

class HttpTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_PEER(&net.origin);
        ASSERT_PEER(&net.silent);
    }
    Network &net = Network::get();
};

TEST_F(HttpTest, Socks5LeavesTheServersNameToTheProxy) {
    testsupport::Socks5Recorder proxy;
    ASSERT_PEER(&proxy);
    TServerInfo info = originServer();
    info.Address = "localhost";
    info.Proxy = proxyRecord(2, proxy.port());
    std::string message;
    EXPECT_TRUE(TestHttpServer(info, message, kAnswerTimeoutMs)) << message;
    // The word "name" in the record shows that the proxy was given the host name. Had the client
    // looked up localhost first, the proxy would have been given an address.
    EXPECT_EQ(proxy.destinations(), std::vector<std::string>{"name localhost:" + info.Port})
        << "a client behind a proxy often cannot resolve the name itself";
}

// The last three codes have no text of their own and get the number in front of the general one.
// 302 is among them, so a redirect counts as a failure.
TEST_F(HttpTest, EveryErrorStatusHasItsMessage) {
    struct Status {
        int code;
        const char *message;
    } statuses[] = {
        {400, "请求无效"},
        {401, "需要ssl验证"},
        {403, "禁止访问"},
        {404, "目标地址无法到达"},
        {405, "资源被禁止"},
        {406, "无法接受"},
        {407, "代理用户名或口令验证失败"},
        {410, "永远不可用"},
        {412, "先决条件失败"},
        {414, "请求 - URL 太长"},
        {302, "302:网络连接异常"},
        {409, "409:网络连接异常"},
        {503, "503:网络连接异常"},
    };
    for (const Status &s : statuses) {
        SCOPED_TRACE(s.code);
        std::string message;
        EXPECT_FALSE(TestHttpServer(originServer("status/" + std::to_string(s.code)), message,
                                    kAnswerTimeoutMs));
        EXPECT_EQ(message, s.message);
    }
}

TEST_F(HttpTest, AnySuccessStatusIsSuccess) {
    // The first and last codes lie near the two ends of the 2xx range, and 204 is an answer that
    // has no body.
    for (int code : {200, 204, 299}) {
        SCOPED_TRACE(code);
        std::string message = "kept";
        EXPECT_TRUE(TestHttpServer(originServer("status/" + std::to_string(code)), message,
                                   kAnswerTimeoutMs));
        EXPECT_EQ(message, "kept");
    }
}

// The address has a scheme in capitals and a slash at its end, and the path has no slash in front.
// The two must join to /svc/ping, with one slash and the scheme not taken for part of the host.
TEST_F(HttpTest, AsksForTheBuiltUrl) {
    TServerInfo info = originServer("svc/ping");
    info.Address = "HTTP://127.0.0.1/";
    std::string message;
    ASSERT_TRUE(TestHttpServer(info, message, kAnswerTimeoutMs)) << message;
    EXPECT_EQ(net.origin.requestLines().back(), "HEAD /svc/ping HTTP/1.1");
}

TEST_F(HttpTest, AnHttpProxyIsAskedForTheWholeUrl) {
    ASSERT_PEER(net.httpProxy);
    TServerInfo info = originServer("svc/ping");
    info.Proxy = proxyRecord(0, net.httpProxy->port());
    std::string message;
    ASSERT_TRUE(TestHttpServer(info, message, kAnswerTimeoutMs)) << message;
    // tinyproxy passes the path on to the origin.
    EXPECT_EQ(net.origin.requestLines().back(), "HEAD /svc/ping HTTP/1.1");
}

TEST_F(HttpTest, NoAddressSendsNothingAndKeepsTheMessage) {
    // A scheme with no host behind it counts as no address. A false result here comes without a
    // message, so a caller cannot rely on the text having been set.
    for (const char *address : {"", "http://"}) {
        SCOPED_TRACE(address);
        TServerInfo info = originServer();
        info.Address = address;
        std::string message = "unchanged";
        EXPECT_FALSE(TestHttpServer(info, message, kAnswerTimeoutMs));
        EXPECT_EQ(message, "unchanged");
    }
}

TEST_F(HttpTest, ADisabledProxyIsNotUsed) {
    TServerInfo info = originServer();
    // The port refuses connections, so the call can succeed only if the record is passed over.
    info.Proxy = proxyRecord(0, net.refusedPort);
    info.Proxy.enable = false;
    std::string message;
    EXPECT_TRUE(TestHttpServer(info, message, kAnswerTimeoutMs)) << message;
}

TEST_F(HttpTest, AnUnknownProxyKindMeansNoProxy) {
    TServerInfo info = originServer();
    // Kind 3 is outside the known 0 to 2. The record is enabled and its port refuses, so success
    // means that the call went straight to the origin.
    info.Proxy = proxyRecord(3, net.refusedPort);
    std::string message;
    EXPECT_TRUE(TestHttpServer(info, message, kAnswerTimeoutMs)) << message;
}

TEST_F(HttpTest, Socks4SendsTheUserNameAsItsUserId) {
    // A silent port of its own records the SOCKS4 request: version 4,
    // command 1, port, address, then the user id and a zero byte.
    testsupport::SilentPort proxy;
    ASSERT_TRUE(proxy.ok()) << proxy.error();
    TServerInfo info = originServer();
    info.Proxy = proxyRecord(1, proxy.port(), true, "someone", "ignored");
    std::string message;
    // The proxy never replies, so the call must fail after 500 ms. Only what it sent before that
    // matters here.
    EXPECT_FALSE(TestHttpServer(info, message, 500));
    // The port's own thread may still be reading what was sent.
    testsupport::becomes([&] { return proxy.received().size() >= 9; });
    const std::string request = proxy.received();
    ASSERT_GE(request.size(), 9u);
    EXPECT_EQ(request[0], 4);
    EXPECT_EQ(request[1], 1);
    // The fixed part is 1 + 1 + 2 + 4 = 8 bytes, so the user id starts at offset 8. Comparing the
    // whole rest also shows that the password "ignored" was not sent. The zero byte is added as a
    // char because a string literal would end at it.
    EXPECT_EQ(request.substr(8), std::string("someone") + '\0');
}

// An origin that keeps each connection open for further requests, as most
// servers do, and counts the connections it accepted.
class KeepAliveOrigin final : public testsupport::LoopbackServer {
public:
    // Starting here and not in the base class means that connections_ exists and serve() is the
    // override before a connection can arrive. The destructor stops the server for the same
    // reason, before either of them goes away.
    KeepAliveOrigin() { start(); }
    ~KeepAliveOrigin() override { stop(); }
    int connections() const { return connections_.load(); }

protected:
    void serve(int connection) override {
        ++connections_;
        // The length of 0 tells the client that the answer is complete, so the connection does not
        // have to close to mark its end.
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
        std::string head;
        while (readRequestHead(connection, head)) {
            // Each request head is read into an empty string, so nothing of the previous one is
            // left in it.
            head.clear();
            // MSG_NOSIGNAL makes a send to a client that has gone return an error; otherwise
            // SIGPIPE could end the whole test program.
            if (::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(answer.size()))
                return;
        }
    }

private:
    // Atomic because the test reads the count while the server may still be in serve().
    std::atomic<int> connections_{0};
};

TEST_F(HttpTest, EachTestStartsAfreshOnTheSameThread) {
    // A server that keeps connections open: the second test must connect
    // again (a server that went away must fail it), not ask over the first
    // test's connection. The server serves one connection at a time, so a
    // connection left open would also leave the second test unanswered.
    KeepAliveOrigin keepAlive;
    ASSERT_PEER(&keepAlive);
    for (int test = 1; test <= 2; ++test) {
        std::string message;
        EXPECT_TRUE(TestHttpServer(originServer({}, keepAlive.port()), message, kTimeoutMs))
            << test << ": " << message;
    }
    // Two calls must make two connections. A count of 1 would mean that the second call used the
    // first one's connection again.
    EXPECT_EQ(keepAlive.connections(), 2);

    // Nothing of a proxied test is left for a direct one: through this proxy
    // every destination answers, directly the port refuses.
    testsupport::Socks5Recorder standIn;
    ASSERT_PEER(&standIn);
    TServerInfo refused = originServer({}, net.refusedPort);
    // The two records differ only in the proxy. The proxied call comes first, so any proxy setting
    // or open connection left behind by it would make the direct call succeed.
    TServerInfo proxied = refused;
    proxied.Proxy = proxyRecord(2, standIn.port());
    std::string message;
    EXPECT_TRUE(TestHttpServer(proxied, message, kTimeoutMs)) << message;
    EXPECT_FALSE(TestHttpServer(refused, message, kTimeoutMs));
    EXPECT_EQ(message, kFailed);
}

// The machine's proxy variables must not change what a test reaches: the
// windows test the proxy that the user typed, or none.
class ProxyEnvironment : public HttpTest {
protected:
    void SetUp() override {
        // The override replaces the base version, so the check of the peers has to be called by
        // hand.
        HttpTest::SetUp();
        for (const char *name : kNames) {
            const char *value = std::getenv(name);
            // An unset variable is kept as nullopt and an empty one as an empty string, so that
            // TearDown can restore the difference.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // The environment belongs to the whole process, so values left behind would reach later tests.
    // googletest calls this even when the test body has failed.
    void TearDown() override {
        for (const auto &[name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    static constexpr const char *kNames[] = {"http_proxy", "HTTP_PROXY", "all_proxy",
                                             "ALL_PROXY",  "no_proxy",   "NO_PROXY"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ProxyEnvironment, ADirectTestIgnoresTheProxyVariables) {
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(net.refusedPort);
    // The variables point at a port that refuses, so using either of them would turn this success
    // into a failure.
    setenv("http_proxy", nowhere.c_str(), 1);
    setenv("ALL_PROXY", nowhere.c_str(), 1);
    std::string message;
    EXPECT_TRUE(TestHttpServer(originServer(), message, kAnswerTimeoutMs)) << message;
}

TEST_F(ProxyEnvironment, AProxiedTestIgnoresNoProxy) {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    TServerInfo info = originServer();
    info.Proxy = proxyRecord(0, net.refusedPort);
    std::string message;
    EXPECT_FALSE(TestHttpServer(info, message, kAnswerTimeoutMs));
    EXPECT_EQ(message, kFailed);
}

} // namespace
