#include "connectivity/httptest.h"

#include "connectivity/testurl.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace paramset::connectivity {

namespace {

const char *const kConnectionFailed = "网络连接异常";
const char *const kTimedOut = "网络连接超时";

struct EasyDeleter {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};

bool initialiseCurl() {
    // Process-wide set-up, once, before the first request of any thread. It
    // is never undone: a thread may still be inside a request at exit.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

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
bool setProxy(CURL *easy, const commconfig::TProxyInfor &proxy) {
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
    default:
        break;
    }
    bool ok = curl_easy_setopt(easy, CURLOPT_NOPROXY, "") == CURLE_OK;
    if (!scheme || proxy.server.empty())
        return ok && curl_easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK;

    const std::string url = scheme + proxyHost(proxy.server);
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROXY, url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(type)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(proxy.port)) == CURLE_OK;
    if (proxy.author) {
        // Set apart from the URL, so that any character of a name or a
        // password is taken as it is. SOCKS4 sends the name as its user id.
        ok = ok && curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.user.c_str()) == CURLE_OK;
        ok = ok &&
             curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.password.c_str()) == CURLE_OK;
        if (type == CURLPROXY_HTTP)
            ok = ok && curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_BASIC) == CURLE_OK;
        else
            ok = ok && curl_easy_setopt(easy, CURLOPT_SOCKS5_AUTH, CURLAUTH_BASIC) == CURLE_OK;
    } else if (type != CURLPROXY_HTTP) {
        ok = ok && curl_easy_setopt(easy, CURLOPT_SOCKS5_AUTH, CURLAUTH_NONE) == CURLE_OK;
    }
    return ok;
}

} // namespace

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
                    const std::function<bool()> &abandoned) {
    const std::optional<std::string> url = RequestUrl(info);
    if (!url)
        return false;
    if (!initialiseCurl()) {
        message = kConnectionFailed;
        return false;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        message = kConnectionFailed;
        return false;
    }
    CURL *e = easy.get();
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url->c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOBODY, 1L) == CURLE_OK;
    // Worker threads: no signals for name lookups' timeouts.
    ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard) == CURLE_OK;
    if (timeoutMs > 0) {
        ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs)) ==
                       CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, idleSeconds(timeoutMs)) == CURLE_OK;
    }
    if (abandoned) {
        ok = ok && curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &checkAbandoned) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_XFERINFODATA, &abandoned) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    }
    ok = ok && setProxy(e, info.Proxy);
    if (!ok) {
        message = kConnectionFailed;
        return false;
    }

    const CURLcode result = curl_easy_perform(e);
    if (result == CURLE_OPERATION_TIMEDOUT) {
        message = kTimedOut;
        return false;
    }
    if (result != CURLE_OK) {
        message = kConnectionFailed;
        return false;
    }
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status < 300)
        return true;
    message = StatusMessage(status);
    return false;
}

} // namespace paramset::connectivity
