#include "connectivity/httptest.h"

#include "connectivity/curllibrary.h"
#include "connectivity/testurl.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace paramset::connectivity {

namespace {

const char *const kConnectionFailed = "网络连接异常";
const char *const kTimedOut = "网络连接超时";

// Each thread keeps one handle between its requests: a fresh handle sets up
// and tears down libcurl's transfer machinery each time, about a tenth of a
// whole request on loopback. A request learns nothing from the one before:
// every option is set again, each request opens a connection of its own and
// closes it, and names are resolved afresh.
struct KeptHandle {
    const CurlLibrary *curl = nullptr;
    CURL *easy = nullptr;
    ~KeptHandle() {
        if (easy)
            curl->curl_easy_cleanup(easy);
    }
};
thread_local KeptHandle kept;

// The thread's handle for one request, or a new one when it is in use.
class RequestHandle {
public:
    explicit RequestHandle(const CurlLibrary &curl)
        : curl_(curl), easy_(std::exchange(kept.easy, nullptr)) {
        if (!easy_)
            easy_ = curl_.curl_easy_init();
    }
    ~RequestHandle() {
        if (!easy_)
            return;
        // Back to the defaults, so that the kept handle refers to nothing on
        // this request's stack (error buffer, abandon check).
        curl_.curl_easy_reset(easy_);
        if (!kept.easy) {
            kept.curl = &curl_;
            kept.easy = easy_;
        } else {
            curl_.curl_easy_cleanup(easy_);
        }
    }
    RequestHandle(const RequestHandle &) = delete;
    RequestHandle &operator=(const RequestHandle &) = delete;
    CURL *get() const { return easy_; }

private:
    const CurlLibrary &curl_;
    CURL *easy_;
};

size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

int checkAbandoned(void *abandoned, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return (*static_cast<const std::function<bool()> *>(abandoned))() ? 1 : 0;
}

// A read timeout: no byte of the answer for that long. libcurl measures it
// in whole seconds.
long idleSeconds(int timeoutMs) { return (static_cast<long>(timeoutMs) + 999) / 1000; }

std::string proxyHost(const std::string &server) {
    // An IPv6 address needs brackets to be told from the port.
    if (server.find(':') != std::string::npos && server.front() != '[')
        return "[" + server + "]";
    return server;
}

// The proxy of the record, or explicitly none: the environment's proxy
// variables must not change what a test reaches.
bool setProxy(const CurlLibrary &curl, CURL *easy, const commconfig::TProxyInfor &proxy) {
    const char *scheme = nullptr;
    curl_proxytype type = CURLPROXY_HTTP;
    switch (proxy.enable ? proxy.mode : 0xff) {
    case static_cast<uint8_t>(commconfig::ProxyMode::Http):
        scheme = "http://";
        type = CURLPROXY_HTTP;
        break;
    case static_cast<uint8_t>(commconfig::ProxyMode::Socks4):
        scheme = "socks4://";
        type = CURLPROXY_SOCKS4;
        break;
    case static_cast<uint8_t>(commconfig::ProxyMode::Socks5):
        // The proxy resolves the server's name: a client behind a proxy
        // often cannot.
        scheme = "socks5h://";
        type = CURLPROXY_SOCKS5_HOSTNAME;
        break;
    default: break;
    }
    bool ok = curl.curl_easy_setopt(easy, CURLOPT_NOPROXY, "") == CURLE_OK;
    if (!scheme || !DirectReason(proxy).empty())
        return ok && curl.curl_easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK;

    const std::string url = scheme + proxyHost(proxy.server);
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_PROXY, url.c_str()) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(type)) == CURLE_OK;
    ok = ok &&
         curl.curl_easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(proxy.port)) == CURLE_OK;
    if (proxy.author) {
        // Set apart from the URL, so that any character of a name or a
        // password is taken as it is. SOCKS4 sends the name as its user id.
        ok = ok &&
             curl.curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.user.c_str()) == CURLE_OK;
        ok = ok &&
             curl.curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.password.c_str()) == CURLE_OK;
        if (type == CURLPROXY_HTTP)
            ok = ok && curl.curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_BASIC) == CURLE_OK;
        else
            ok = ok && curl.curl_easy_setopt(easy, CURLOPT_SOCKS5_AUTH, CURLAUTH_BASIC) == CURLE_OK;
    } else if (type != CURLPROXY_HTTP) {
        ok = ok && curl.curl_easy_setopt(easy, CURLOPT_SOCKS5_AUTH, CURLAUTH_NONE) == CURLE_OK;
    }
    return ok;
}

std::string hostAndPort(const std::string &host, long port) {
    return proxyHost(host) + ":" + std::to_string(port);
}

bool throughProxy(const commconfig::TProxyInfor &proxy) { return DirectReason(proxy).empty(); }

// What a SOCKS proxy said, from libcurl's detailed proxy error.
std::string socksCause(long proxyError, const std::string &proxy, const char *curlText) {
    switch (proxyError) {
    case CURLPX_USER_REJECTED:
    case CURLPX_RECV_AUTH:
        return "the SOCKS5 proxy " + proxy + " refused the user name or password";
    case CURLPX_NO_AUTH:
        return "the SOCKS5 proxy " + proxy + " accepts none of the offered ways to log in";
    case CURLPX_REQUEST_FAILED:
    case CURLPX_REPLY_CONNECTION_REFUSED:
    case CURLPX_REPLY_GENERAL_SERVER_FAILURE:
    case CURLPX_REPLY_HOST_UNREACHABLE:
    case CURLPX_REPLY_NETWORK_UNREACHABLE:
    case CURLPX_REPLY_NOT_ALLOWED:
        return "the SOCKS proxy " + proxy + " could not or would not reach the server (" +
               curlText + ")";
    case CURLPX_CLOSED: return "the SOCKS proxy " + proxy + " closed the connection";
    default: return std::string("SOCKS proxy ") + proxy + ": " + curlText;
    }
}

// The failure beneath the message, in plain words.
std::string causeOf(const CurlLibrary &curl, CURL *e, CURLcode result, const char *errorText,
                    const TServerInfo &info, int timeoutMs) {
    const commconfig::TProxyInfor &p = info.Proxy;
    const bool proxied = throughProxy(p);
    const std::string proxy = proxied ? hostAndPort(p.server, p.port) : std::string();
    const char *curlText = *errorText ? errorText : curl.curl_easy_strerror(result);
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0, total = 0;
        curl.curl_easy_getinfo(e, CURLINFO_CONNECT_TIME_T, &connected);
        curl.curl_easy_getinfo(e, CURLINFO_TOTAL_TIME_T, &total);
        return "timed out after " + std::to_string(total / 1000) + " ms (limit " +
               std::to_string(timeoutMs) + " ms) " +
               (connected == 0 ? "while connecting" + (proxied ? " to the proxy " + proxy : "")
                               : "while waiting for the answer" +
                                     (proxied ? " through the proxy " + proxy : std::string()));
    }
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl.curl_easy_getinfo(e, CURLINFO_OS_ERRNO, &osError);
        const std::string whom = proxied ? "the proxy " + proxy : "the server";
        if (osError == ECONNREFUSED)
            return "connection refused by " + whom;
        return "cannot connect to " + whom + ": " + curlText;
    }
    case CURLE_COULDNT_RESOLVE_PROXY: return "the proxy's name " + p.server + " cannot be resolved";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "the server's name cannot be resolved: " + std::string(curlText);
    case CURLE_PROXY: {
        long proxyError = 0;
        curl.curl_easy_getinfo(e, CURLINFO_PROXY_ERROR, &proxyError);
        return socksCause(proxyError, proxy, curlText);
    }
    case CURLE_GOT_NOTHING: return "the connection was closed without an answer";
    case CURLE_ABORTED_BY_CALLBACK: return "the test was abandoned";
    default: return curlText;
    }
}

std::string statusCause(long status, const commconfig::TProxyInfor &proxy) {
    const std::string code = "HTTP " + std::to_string(status);
    // A SOCKS proxy only relays: any HTTP answer is the server's.
    if (!throughProxy(proxy) || proxy.mode != static_cast<uint8_t>(commconfig::ProxyMode::Http))
        return "the server answered " + code;
    if (status == 407)
        return "the proxy answered " + code + ": it wants a valid user name and password";
    return "the server or the proxy answered " + code;
}

// The kind of a failed request, as TestFailure sorts them.
TestFailure failureOf(const CurlLibrary &curl, CURL *e, CURLcode result) {
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT: return TestFailure::TimedOut;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST: return TestFailure::NameNotResolved;
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl.curl_easy_getinfo(e, CURLINFO_OS_ERRNO, &osError);
        return osError == ECONNREFUSED ? TestFailure::ConnectionRefused : TestFailure::Other;
    }
    case CURLE_PROXY: return TestFailure::ProxyRefused;
    default: return TestFailure::Other;
    }
}

TestFailure statusFailure(long status, const commconfig::TProxyInfor &proxy) {
    const bool httpProxy =
        throughProxy(proxy) && proxy.mode == static_cast<uint8_t>(commconfig::ProxyMode::Http);
    return httpProxy && status == 407 ? TestFailure::ProxyRefused : TestFailure::ServerError;
}

} // namespace

std::string DirectReason(const commconfig::TProxyInfor &proxy) {
    if (!proxy.enable)
        return "the proxy is off";
    if (proxy.mode > static_cast<uint8_t>(commconfig::ProxyMode::Socks5))
        return "the proxy kind " + std::to_string(proxy.mode) + " is unknown";
    if (proxy.server.empty())
        return "the proxy has no server";
    return {};
}

std::string StatusMessage(long status) {
    switch (status) {
    case 400: return "请求无效";
    case 401: return "需要ssl验证";
    case 403: return "禁止访问";
    case 404: return "目标地址无法到达";
    case 405: return "资源被禁止";
    case 406: return "无法接受";
    case 407: return "代理用户名或口令验证失败";
    case 410: return "永远不可用";
    case 412: return "先决条件失败";
    case 414: return "请求 - URL 太长";
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "%ld:%s", status, kConnectionFailed);
        return text;
    }
    }
}

bool TestHttpServer(const TServerInfo &info, std::string &message, int timeoutMs,
                    const std::function<bool()> &abandoned, std::string *cause, int totalMs,
                    TestFailure *failure) {
    auto because = [&](std::string text, TestFailure kind = TestFailure::Other) {
        if (cause)
            *cause = std::move(text);
        if (failure)
            *failure = kind;
    };
    if (failure)
        *failure = TestFailure::None;
    const std::optional<std::string> url = RequestUrl(info);
    if (!url)
        return false;
    std::string unloadable;
    const CurlLibrary *library = loadCurlLibrary(&unloadable);
    if (!library) {
        message = kConnectionFailed;
        because(unloadable);
        return false;
    }
    const CurlLibrary &curl = *library;
    const RequestHandle easy(curl);
    CURL *e = easy.get();
    if (!e) {
        message = kConnectionFailed;
        because("the HTTP library could not be set up");
        return false;
    }
    bool ok = curl.curl_easy_setopt(e, CURLOPT_URL, url->c_str()) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(e, CURLOPT_NOBODY, 1L) == CURLE_OK;
    // The handle is kept, its connections and names are not: a server that
    // went away must fail the next test.
    ok = ok && curl.curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(e, CURLOPT_DNS_CACHE_TIMEOUT, 0L) == CURLE_OK;
    // Worker threads: no signals for name lookups' timeouts.
    ok = ok && curl.curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl.curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard) == CURLE_OK;
    if (timeoutMs > 0) {
        ok = ok && curl.curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                                         static_cast<long>(timeoutMs)) == CURLE_OK;
        ok = ok && curl.curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
        ok = ok &&
             curl.curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, idleSeconds(timeoutMs)) == CURLE_OK;
    }
    if (totalMs > 0)
        ok = ok &&
             curl.curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs)) == CURLE_OK;
    if (abandoned) {
        ok = ok && curl.curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &checkAbandoned) == CURLE_OK;
        ok = ok && curl.curl_easy_setopt(e, CURLOPT_XFERINFODATA, &abandoned) == CURLE_OK;
        ok = ok && curl.curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    }
    char errorText[CURL_ERROR_SIZE] = "";
    ok = ok && curl.curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK;
    ok = ok && setProxy(curl, e, info.Proxy);
    if (!ok) {
        message = kConnectionFailed;
        because("the request could not be set up");
        return false;
    }

    const CURLcode result = curl.curl_easy_perform(e);
    if (result != CURLE_OK) {
        message = result == CURLE_OPERATION_TIMEDOUT ? kTimedOut : kConnectionFailed;
        because(causeOf(curl, e, result, errorText, info, timeoutMs), failureOf(curl, e, result));
        return false;
    }
    long status = 0;
    curl.curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status < 300)
        return true;
    message = StatusMessage(status);
    because(statusCause(status, info.Proxy), statusFailure(status, info.Proxy));
    return false;
}

} // namespace paramset::connectivity
