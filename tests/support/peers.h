// peers.h: the network peers of the connectivity tests, on loopback, on
// ports chosen at run time: an HTTP origin and a silent port of our own, and
// tinyproxy, microsocks and danted started as programs and stopped by their
// process id. A peer that cannot start says why in error(); a test asserts
// ok() first, so a missing peer fails the test instead of passing it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents on destruction. path() ends with "/".
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// A loopback port that nothing listens on at the moment of the call.
int unusedLoopbackPort();

// A loopback port that refuses every connection while the object lives. Its
// socket is bound but never listens, so a peer that a parallel test starts
// cannot take the port the way it can take one that was only found free.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Accepts connections on 127.0.0.1 and hands each to serve() on one
// server thread, one connection at a time.
class LoopbackServer {
public:
    virtual ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return port_; }
    bool ok() const { return error_.empty(); }
    const std::string &error() const { return error_; }

protected:
    LoopbackServer() = default;
    // Starts listening and the thread; sets error() on failure.
    void start();
    // Ends the thread; derived destructors call it before their members go.
    void stop();
    // Handles one accepted connection; the server closes it afterwards.
    virtual void serve(int connection) = 0;
    // Waits until the connection has data or the server stops; false then.
    bool waitReadable(int connection, int timeoutMs) const;
    // Reads up to the blank line that ends an HTTP request's head; false when
    // the client stops sending first.
    bool readRequestHead(int connection, std::string &head) const;

private:
    void run();

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    std::string error_;
    std::thread thread_;
};

// An HTTP origin: "/status/N" answers with status N, every other path with
// 200, without a body. It keeps the request line of every request.
class HttpOrigin final : public LoopbackServer {
public:
    HttpOrigin();
    ~HttpOrigin() override;
    std::vector<std::string> requestLines() const;
    size_t requestCount() const;

protected:
    void serve(int connection) override;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

// Accepts connections, reads what arrives and never answers. It keeps the
// bytes it received, so a test can see what a client sent.
class SilentPort final : public LoopbackServer {
public:
    SilentPort();
    ~SilentPort() override;
    std::string received() const;

protected:
    void serve(int connection) override;

private:
    mutable std::mutex mutex_;
    std::string received_;
};

// A SOCKS5 proxy without authentication that stands in for every
// destination: it records what the client asked to reach, "name HOST:PORT"
// or "address IP:PORT", and answers the HTTP request itself with 200. So a
// test sees whether the client left the name to the proxy.
class Socks5Recorder final : public LoopbackServer {
public:
    Socks5Recorder();
    ~Socks5Recorder() override;
    std::vector<std::string> destinations() const;

protected:
    void serve(int connection) override;

private:
    bool readExactly(int connection, void *into, size_t size) const;

    mutable std::mutex mutex_;
    std::vector<std::string> destinations_;
};

// A proxy program listening on 127.0.0.1:port(), in a folder of its own.
class ProxyProcess {
public:
    ~ProxyProcess(); // stops it: SIGTERM to its process group, then SIGKILL
    ProxyProcess(const ProxyProcess &) = delete;
    ProxyProcess &operator=(const ProxyProcess &) = delete;

    int port() const { return port_; }
    bool ok() const { return error_.empty(); }
    const std::string &error() const { return error_; }
    int pid() const { return pid_; }

    // tinyproxy as an HTTP proxy; with BasicAuth when user is not empty.
    static std::unique_ptr<ProxyProcess> tinyproxy(const std::string &user = {},
                                                   const std::string &password = {});
    // microsocks as a SOCKS5 proxy that requires this user name and password.
    static std::unique_ptr<ProxyProcess> microsocks(const std::string &user,
                                                    const std::string &password);
    // danted as a SOCKS4 and SOCKS5 proxy without authentication.
    static std::unique_ptr<ProxyProcess> dante();

private:
    ProxyProcess() = default;
    // Writes the configuration (if any) for a fresh port, starts the program
    // and waits until it accepts connections; tries a few ports.
    using Setup = std::vector<std::string> (*)(ProxyProcess &self, const std::string &user,
                                               const std::string &password);
    static std::unique_ptr<ProxyProcess>
    launch(const char *program, Setup setup, const std::string &user, const std::string &password);
    bool startOnce(const char *program, const std::vector<std::string> &arguments);
    void terminate();
    std::string logTail() const;

    TempFolder folder_;
    int port_ = 0;
    int pid_ = -1;
    std::string error_;
};

} // namespace testsupport
