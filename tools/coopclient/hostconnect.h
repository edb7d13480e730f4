// hostconnect.h: whether the host machine accepts a TCP connection.
#pragma once

#include <cstdint>
#include <string>

namespace coopclient {

// Empty on success; otherwise why the connection failed, in UTF-8.
std::string connectToHost(const std::string &address, int32_t port, int timeoutMs);

} // namespace coopclient
