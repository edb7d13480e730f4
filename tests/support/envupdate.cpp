/*
 * Turns the texts the host's control surface records about environment updates into strings. The
 * readers share fetch(), which supplies the buffer, and the proxy list is filtered from the full
 * call list.
 */
#include "support/envupdate.h"

#include <tessel_control.h>

#include <vector>

namespace testsupport {

namespace {

// A negative result from fill becomes an empty string. Otherwise the text is taken up to the first
// NUL, within a fixed 4096 bytes.
template <typename Fill> std::string fetch(Fill fill) {
    std::vector<char> buffer(4096, '\0');
    if (fill(buffer.data(), static_cast<int32_t>(buffer.size())) < 0)
        return {};
    return buffer.data();
}

} // namespace

std::vector<std::string> envUpdateCalls() {
    std::vector<std::string> calls;
    for (int32_t i = 0; i < TesselEnvUpdateCallCount(); ++i)
        calls.push_back(fetch([i](char *o, int32_t s) { return TesselEnvUpdateCall(i, o, s); }));
    return calls;
}

std::string envUpdatePassword(int index) {
    return fetch([index](char *o, int32_t s) { return TesselEnvUpdatePassword(index, o, s); });
}

std::vector<std::string> envUpdateProxyCalls() {
    std::vector<std::string> lines;
    for (const std::string &line : envUpdateCalls())
        if (line.rfind("SetProxy ", 0) == 0)
            lines.push_back(line);
    return lines;
}

std::string updaterProxyFile() {
    return fetch([](char *o, int32_t s) { return TesselUpdaterProxyFile(o, s); });
}

} // namespace testsupport
