// The host calls of the channel loader (hostlib.h, "channel files").
#include "host/hostlib.h"

#include "host/hostbuffer.h"

namespace paramset::host {

std::string gsBaseAppCode() {
    // The lambda can run up to four times, with a bigger buffer each time the value did not fit. A
    // negative answer gives an empty string.
    return fetchHostText([](char *o, int32_t s) { return ::gsBaseAppCode(o, s); });
}

std::string GetStringNode(const struct _xmlNode *element, const char *name, int32_t flags) {
    return fetchHostText(
        [&](char *o, int32_t s) { return ::GetStringNode(element, name, flags, o, s); });
}

std::string FetchHeadstrTrim(const std::string &text, const std::string &separator) {
    // Capturing by reference is enough, as the fetch ends before this returns. The host sees both
    // texts only up to their first zero byte.
    return fetchHostText([&](char *o, int32_t s) {
        return ::FetchHeadstrTrim(text.c_str(), separator.c_str(), o, s);
    });
}

std::string GetMsg(int32_t number, const std::string &params) {
    return fetchHostText(
        [&](char *o, int32_t s) { return ::GetMsg(number, params.c_str(), o, s); });
}

// Any nonzero answer counts as usable.
bool CheckFunctionCanUse(const std::string &functionCode) {
    return ::CheckFunctionCanUse(functionCode.c_str()) != 0;
}

} // namespace paramset::host
