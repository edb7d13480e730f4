// coopclient.cpp: the exported functions of our stand-in cooperative-client
// tool library. Texts cross in code page 936, in the caller's buffer of
// kRQTTextCapacity bytes; a result never writes past it.
#include "hostconnect.h"
#include "hostrecord.h"

#include "connectivity/rqtclienttoolapi.h"
#include "host/paramstring.h"
#include "platform/codec.h"

#include <cstring>
#include <exception>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

#define COOPCLIENT_EXPORT extern "C" __attribute__((visibility("default")))

using paramset::connectivity::kRQTTextCapacity;

namespace {

// The caller's text; nothing when the buffer holds no terminating zero. A
// library that read such a text as a C string would run past the buffer, so
// it is refused, not cut: the caller sees its fault.
std::optional<std::string> readText(char **text) {
    if (!text || !*text)
        return std::string();
    const char *data = *text;
    const void *zero = std::memchr(data, '\0', kRQTTextCapacity);
    if (!zero)
        return std::nullopt;
    const size_t length = static_cast<size_t>(static_cast<const char *>(zero) - data);
    try {
        return paramset::platform::fromCp936(std::string_view(data, length));
    } catch (const paramset::platform::CodecError &) {
        return std::string();
    }
}

const char *const kUnterminated = "参数文本没有结束符";

void writeText(char **text, const std::string &utf8) {
    if (!text || !*text)
        return;
    std::string cp936;
    try {
        cp936 = paramset::platform::toCp936(utf8);
    } catch (const paramset::platform::CodecError &) {
        cp936.clear();
    }
    size_t length = paramset::platform::cp936CutLength(cp936, kRQTTextCapacity - 1);
    std::memcpy(*text, cp936.data(), length);
    (*text)[length] = '\0';
}

int32_t fail(char **text, std::string params, const std::string &message) {
    writeText(text, paramset::host::SetParamValue(params, "ResultMsgStr", message));
    return 1;
}

std::string loginName() {
    if (const passwd *user = ::getpwuid(::getuid()); user && user->pw_name)
        return user->pw_name;
    return {};
}

// The record's texts in code page 936, kept for the caller until the next
// call of the same function on the same thread.
const char *keep(std::string &slot, const std::string &utf8) {
    try {
        slot = paramset::platform::toCp936(utf8);
    } catch (const paramset::platform::CodecError &) {
        slot.clear();
    }
    return slot.c_str();
}

coopclient::HostRecord currentRecord() {
    try {
        return coopclient::readHostRecord();
    } catch (...) {
        return {};
    }
}

} // namespace

#ifndef COOPCLIENT_LEGACY
COOPCLIENT_EXPORT int32_t RQT_CALL RQTInitialize(int32_t, char **) {
    // Nothing to prepare: the host record is read whenever it is asked for.
    return 0;
}
#endif

COOPCLIENT_EXPORT int32_t RQT_CALL RQTHasHostInfo() { return currentRecord().ip.empty() ? 0 : 1; }

#ifndef COOPCLIENT_LEGACY
COOPCLIENT_EXPORT int32_t RQT_CALL RQTTestHostConnect(const char *address, int32_t port,
                                                      char **text) {
    // How long the host machine may take to accept the test connection.
    constexpr int kConnectTimeoutMs = 3000;
    const std::optional<std::string> read = readText(text);
    if (!read)
        return fail(text, {}, kUnterminated);
    const std::string &params = *read;
    try {
        const std::string host = address ? paramset::platform::fromCp936(address) : std::string();
        if (std::string why = coopclient::connectToHost(host, port, kConnectTimeoutMs);
            !why.empty())
            return fail(text, params, why);
        writeText(text, params);
        return 0;
    } catch (const std::exception &e) {
        return fail(text, params, std::string("协同主机测试失败：") + e.what());
    }
}
#endif

COOPCLIENT_EXPORT int32_t RQT_CALL RQTUpdateHostInfo(const char *address, int32_t port,
                                                     char **text) {
    const std::optional<std::string> read = readText(text);
    if (!read)
        return fail(text, {}, kUnterminated);
    const std::string &params = *read;
    try {
        coopclient::HostRecord record;
        record.ip = address ? paramset::platform::fromCp936(address) : std::string();
        record.port = port;
        record.userName = paramset::host::GetParamValue(params, "HostUserName");
        if (record.userName.empty())
            record.userName = loginName();
        if (record.ip.empty())
            return fail(text, params, "没有协同主机地址");
        coopclient::writeHostRecord(record);
        writeText(text, params);
        return 0;
    } catch (const std::exception &e) {
        return fail(text, params, std::string("无法保存协同主机信息：") + e.what());
    }
}

COOPCLIENT_EXPORT const char *RQT_CALL RQTHostIP() {
    thread_local std::string slot;
    return keep(slot, currentRecord().ip);
}

COOPCLIENT_EXPORT int32_t RQT_CALL RQTHostPort() { return currentRecord().port; }

COOPCLIENT_EXPORT const char *RQT_CALL RQTHostUserName() {
    thread_local std::string slot;
    return keep(slot, currentRecord().userName);
}
