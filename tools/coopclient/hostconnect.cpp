/*
 * Finds out whether a host takes TCP connections by opening one and closing it at once.
 * connectToHost checks its input, resolves the name and hands each resolved address in turn to
 * connectOne until one succeeds. connectOne returns an error number, and the last one becomes the
 * returned text.
 */
#include "hostconnect.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace coopclient {

namespace {

// Connects one address within the time left; 0 or the error number.
int connectOne(const addrinfo &address, int timeoutMs) {
    int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      address.ai_protocol);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        error = errno;
        // A non-blocking connect reports EINPROGRESS while the handshake runs; the socket turns
        // writable once it ends, well or badly.
        if (error == EINPROGRESS) {
            pollfd watch{fd, POLLOUT, 0};
            int ready = ::poll(&watch, 1, timeoutMs);
            if (ready == 0) {
                error = ETIMEDOUT;
            } else if (ready < 0) {
                error = errno;
            } else {
                socklen_t length = sizeof error;
                // Writable does not yet mean connected: SO_ERROR holds the outcome, and its 0 on
                // success replaces EINPROGRESS.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
            }
        }
    }
    ::close(fd);
    return error;
}

} // namespace

std::string connectToHost(const std::string &address, int32_t port, int timeoutMs) {
    if (address.empty())
        return "没有协同主机地址";
    if (port <= 0 || port > 65535)
        return "协同主机端口无效：" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found); rc != 0)
        return "找不到协同主机 " + address + "：" + ::gai_strerror(rc);
    int error = 0;
    // Each address gets the full timeout: two silent ones at 3000 ms take about 6000 ms.
    for (addrinfo *a = found; a; a = a->ai_next) {
        error = connectOne(*a, timeoutMs);
        if (error == 0)
            break;
    }
    ::freeaddrinfo(found);
    if (error == 0)
        return {};
    return "无法连接协同主机 " + address + ":" + service + "：" + std::strerror(error);
}

} // namespace coopclient
