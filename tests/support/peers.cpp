/*
 * Supplies network peers for tests on loopback: small servers on a thread of the test process, and
 * real proxy programs as child processes. The servers share the loop in LoopbackServer, where
 * run() accepts a connection, hands it to the derived serve() and closes it, while a byte in a
 * pipe interrupts the waiting at shutdown. Derived constructors call start() and derived
 * destructors stop(), because serve() uses members of the derived class. A mutex guards what
 * serve() records, since tests read it from another thread. ProxyProcess picks a port, prepares
 * the arguments, forks, and polls until its own process group listens there.
 */
#include "support/peers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it has to run before any call that may change it, such as the close() on an
// error path.
std::string systemError(const char *what) {
    return std::string(what) + ": " + std::strerror(errno);
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on 127.0.0.1 and a port the system chose; -1 on failure.
int listenOnLoopback(int &port, std::string &error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = systemError("socket");
        return -1;
    }
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // Binding port 0 lets the system choose; getsockname() then overwrites address with the real
    // port, which is why it comes after bind().
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        error = systemError("listen on 127.0.0.1");
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Makes a full TCP connection and drops it at once. Success shows that something listens on the
// port, not who; groupListensOn() settles that.
bool acceptsConnections(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address = loopback(port);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// The inodes of the sockets listening on a TCP port, any address.
std::vector<std::string> listeningInodes(int port) {
    std::vector<std::string> inodes;
    char wanted[8];
    // The tables print a local address as hex digits, a colon and the port in four uppercase hex
    // digits, so port 8080 is looked for as ":1F90".
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            const size_t colon = local.rfind(':');
            // 0A is the listening state. Without this test, an established connection with the
            // same local port would match as well.
            if (state == "0A" && colon != std::string::npos && local.substr(colon) == wanted)
                inodes.push_back(inode);
        }
    }
    return inodes;
}

// Whether a process of the group holds one of the sockets listening on the
// port: a port chosen free can be taken by another test's peer before ours
// binds it, and then the one that answers is not ours.
bool groupListensOn(pid_t group, int port) {
    const std::vector<std::string> inodes = listeningInodes(port);
    if (inodes.empty())
        return false;
    std::error_code ec;
    for (const auto &process : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = process.path().filename().string();
        // Only the folders with purely numeric names in /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(process.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // The command name stands in parentheses and may itself hold spaces or ")", so parsing
        // starts after the last one. From "42 (a) b) S 1 40" the rest is "S 1 40": state S, parent
        // 1, group 40.
        const size_t end = text.rfind(')');
        if (end == std::string::npos)
            continue;
        std::istringstream rest(text.substr(end + 1));
        std::string state;
        long parent = 0, processGroup = 0;
        if (!(rest >> state >> parent >> processGroup) || processGroup != group)
            continue;
        std::error_code fdError;
        // The fd folder of another user's process, or of one that has just ended, may not open;
        // with the error code that becomes an empty range and the scan goes on.
        for (const auto &fd : std::filesystem::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            // An open socket appears here as a link reading "socket:[INODE]", with the same
            // decimal number as in the tables, so comparing text is enough.
            const std::string target = std::filesystem::read_symlink(fd.path(), linkError).string();
            for (const std::string &inode : inodes)
                if (target == "socket:[" + inode + "]")
                    return true;
        }
    }
    return false;
}

void writeAll(int fd, const std::string &data) {
    const char *p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // MSG_NOSIGNAL turns a client that has already hung up into an error return; a SIGPIPE
        // would by default end the whole test process. A send may also take only part of the data,
        // hence the loop.
        ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// The program's file: on PATH, or in the system folders that a user's PATH
// may lack (danted lives in /usr/sbin).
std::string programFile(const std::string &program) {
    // A name with a slash is taken as a path and not searched for. An empty result means there is
    // no executable file.
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    std::string folders = std::getenv("PATH") ? std::getenv("PATH") : "";
    folders += ":/usr/sbin:/sbin";
    size_t start = 0;
    // An empty entry is skipped by end > start: "/bin::/sbin" tries /bin, passes over the empty
    // piece and tries /sbin. The comparison is <= because start moves one past each colon and ends
    // up beyond the size after the last entry.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

void writeTextFile(const std::string &path, const std::string &text) {
    // The stream closes when the function returns, so the text is written out before the caller
    // goes on to start a program that reads it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

// --- TempFolder ---

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "paramset-XXXXXX").string();
    // mkdtemp() replaces the six X in place and creates the folder, so it needs the string's own
    // writable buffer, and pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(systemError("mkdtemp"));
    path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    // Taking an error code instead of an exception matters here, since an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Gives the port up again before returning, so the number is only a hint that another process can
// overtake. 0 means that no port could be had.
int unusedLoopbackPort() {
    std::string error;
    int port = 0;
    int fd = listenOnLoopback(port, error);
    if (fd < 0)
        return 0;
    ::close(fd);
    return port;
}

RefusingPort::RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // There is no listen() on purpose: the system refuses connections to a socket that is merely
    // bound. port_ stays 0 if either call fails.
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0)
        ::close(fd_);
}

// --- LoopbackServer ---

LoopbackServer::~LoopbackServer() { stop(); }

// The pipe must exist before the thread, because run() polls its read end from the first pass.
// After an early return error_ is set and there is no thread, so stop() only closes what was
// opened.
void LoopbackServer::start() {
    listener_ = listenOnLoopback(port_, error_);
    if (listener_ < 0)
        return;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        error_ = systemError("pipe");
        return;
    }
    wakeRead_ = pipe[0];
    wakeWrite_ = pipe[1];
    thread_ = std::thread(&LoopbackServer::run, this);
}

// Can run twice: the derived destructor calls it first and the base destructor again, which then
// finds no thread to join and every descriptor at -1.
void LoopbackServer::stop() {
    if (thread_.joinable()) {
        const char wake = 'x';
        // Nothing reads this byte back, so the pipe stays readable and wakes both a waitReadable()
        // inside serve() and the poll in run() that follows it.
        while (::write(wakeWrite_, &wake, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    // The descriptors are closed only after the join, since the thread polls them until it
    // returns.
    for (int *fd : {&listener_, &wakeRead_, &wakeWrite_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool LoopbackServer::waitReadable(int connection, int timeoutMs) const {
    pollfd watch[2] = {{connection, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int ready = ::poll(watch, 2, timeoutMs);
    // A pending stop wins over data that has arrived. A hang-up or socket error also counts as
    // readable, so that the caller's recv() finds out; a timeout gives false.
    return ready > 0 && (watch[1].revents & POLLIN) == 0 && (watch[0].revents != 0);
}

bool LoopbackServer::readRequestHead(int connection, std::string &head) const {
    char buffer[4096];
    // The whole head is searched after each read because the four bytes can arrive split over two
    // of them. The 5 seconds apply to each wait, not to the request as a whole.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        if (!waitReadable(connection, 5000))
            return false;
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        head.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void LoopbackServer::run() {
    for (;;) {
        pollfd watch[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(watch, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before accepting, so that clients still queued cannot delay a stop.
        if (watch[1].revents & POLLIN)
            return;
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Until serve() returns, further clients wait in the listen queue.
        serve(connection);
        ::close(connection);
    }
}

// --- HttpOrigin ---

HttpOrigin::HttpOrigin() { start(); }

HttpOrigin::~HttpOrigin() { stop(); }

std::vector<std::string> HttpOrigin::requestLines() const {
    // The copy is made under the lock, so a caller can walk through it while serve() adds more
    // lines.
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t HttpOrigin::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void HttpOrigin::serve(int connection) {
    std::string request;
    if (!readRequestHead(connection, request))
        return;
    const std::string line = request.substr(0, request.find("\r\n"));
    {
        // The line is recorded before the answer goes out, so a test that has its response also
        // finds the request here. The block releases the lock before the network write.
        std::lock_guard lock(mutex_);
        requests_.push_back(line);
    }
    // "METHOD TARGET VERSION"; a proxy may send an absolute target.
    int status = 200;
    // In "GET /status/404 HTTP/1.1" the match is at 4, and 8 more characters lead to "404
    // HTTP/1.1", where atoi() stops at the space. Searching the whole line makes an absolute
    // target work too.
    const size_t at = line.find("/status/");
    if (at != std::string::npos)
        status = std::atoi(line.c_str() + at + 8);
    std::ostringstream answer;
    answer << "HTTP/1.1 " << status << " Test\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    writeAll(connection, answer.str());
}

// --- SilentPort ---

SilentPort::SilentPort() { start(); }

SilentPort::~SilentPort() { stop(); }

std::string SilentPort::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void SilentPort::serve(int connection) {
    // Holds the connection open until the client gives up or the port stops.
    char buffer[4096];
    // With -1 there is no time limit: the wait ends with data, a hang-up or the stop byte.
    while (waitReadable(connection, -1)) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        // Locked only after recv(), so received() does not have to wait for a quiet client.
        std::lock_guard lock(mutex_);
        received_.append(buffer, static_cast<size_t>(n));
    }
}

// --- Socks5Recorder ---

Socks5Recorder::Socks5Recorder() { start(); }

Socks5Recorder::~Socks5Recorder() { stop(); }

std::vector<std::string> Socks5Recorder::destinations() const {
    std::lock_guard lock(mutex_);
    return destinations_;
}

// Loops because TCP may deliver a message in pieces. A size of 0 succeeds without reading; a 5
// second silence, a closed connection or a stop gives false.
bool Socks5Recorder::readExactly(int connection, void *into, size_t size) const {
    auto *p = static_cast<unsigned char *>(into);
    while (size > 0) {
        if (!waitReadable(connection, 5000))
            return false;
        ssize_t n = ::recv(connection, p, size, 0);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void Socks5Recorder::serve(int connection) {
    unsigned char head[2];
    if (!readExactly(connection, head, 2) || head[0] != 5)
        return;
    // The second byte counts the methods offered, one byte each. A greeting of 5, 2, 0, 2 offers
    // methods 0 and 2; 0 means no authentication, so the reply is 5, 0.
    std::string methods(head[1], '\0');
    if (!readExactly(connection, methods.data(), methods.size()))
        return;
    const bool noAuth = methods.find('\0') != std::string::npos;
    // The braces build a string of two characters, not five copies of one. 0xff tells the client
    // that none of its methods is acceptable.
    writeAll(connection, std::string{5, static_cast<char>(noAuth ? 0x00 : 0xff)});
    if (!noAuth)
        return;

    unsigned char request[4]; // version, command, reserved, address type
    // Command 1 is CONNECT; any other command ends the connection without a reply.
    if (!readExactly(connection, request, 4) || request[1] != 1)
        return;
    std::string destination;
    // Type 3 is a host name with a length byte in front. It is recorded as it came, without a
    // lookup, which shows that the client did not resolve it.
    if (request[3] == 3) {
        unsigned char length = 0;
        std::string name;
        if (!readExactly(connection, &length, 1))
            return;
        name.resize(length);
        if (!readExactly(connection, name.data(), length))
            return;
        destination = "name " + name;
    } else if (request[3] == 1 || request[3] == 4) {
        // Type 1 carries 4 address bytes and type 4 carries 16; the read below has to match, or
        // the port would be taken from the wrong place.
        const int family = request[3] == 1 ? AF_INET : AF_INET6;
        unsigned char address[16];
        char text[INET6_ADDRSTRLEN] = {};
        if (!readExactly(connection, address, family == AF_INET ? 4 : 16))
            return;
        ::inet_ntop(family, address, text, sizeof text);
        destination = std::string("address ") + text;
    } else {
        return;
    }
    unsigned char port[2];
    if (!readExactly(connection, port, 2))
        return;
    destination += ':';
    // The port arrives high byte first: 31 and 144 give 31 * 256 + 144 = 8080.
    destination += std::to_string(port[0] << 8 | port[1]);
    {
        std::lock_guard lock(mutex_);
        destinations_.push_back(destination);
    }
    // Granted, bound to 0.0.0.0:0.
    writeAll(connection, std::string("\x05\x00\x00\x01\0\0\0\0\0\0", 10));

    // Once granted, the client speaks HTTP as if to its destination. No connection is made to that
    // destination; the answer comes from here.
    std::string httpRequest;
    if (!readRequestHead(connection, httpRequest))
        return;
    writeAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

// --- ProxyProcess ---

ProxyProcess::~ProxyProcess() { terminate(); }

void ProxyProcess::terminate() {
    // A negative argument to kill() names a process group, which holds only for a positive pid_.
    // The check also makes a second call, such as the destructor's, do nothing.
    if (pid_ <= 0)
        return;
    // The program runs in a process group of its own (danted forks workers).
    ::kill(-pid_, SIGTERM);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    // waitpid() with WNOHANG returns 0 while the program still runs, so the loop ends once it has
    // been reaped or the 5 seconds are over.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    ::kill(-pid_, SIGKILL); // workers that outlived their parent
    pid_ = -1;
}

std::string ProxyProcess::logTail() const {
    std::ifstream in(folder_.path() + "output.log", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps error messages short: from a log of 2000 bytes come "..." and the last 1500, starting
    // at byte 500. A log that does not exist gives empty text.
    if (text.size() > 1500)
        text = "..." + text.substr(text.size() - 1500);
    return text;
}

bool ProxyProcess::startOnce(const char *program, const std::vector<std::string> &arguments) {
    // The search allocates memory, so it is done before the fork; the child then only needs
    // execv() with a finished path.
    const std::string file = programFile(program);
    if (file.empty()) {
        error_ = std::string(program) + " could not be started: not found on PATH, /usr/sbin or "
                                        "/sbin (is its package installed?)";
        return false;
    }
    std::vector<char *> argv;
    // The program sees its bare name as argv[0], while execv() gets the full path. The pointers
    // refer to the strings in arguments, which must stay unchanged until the fork.
    argv.push_back(const_cast<char *>(program));
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const std::string log = folder_.path() + "output.log";

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error_ = systemError("fork");
        return false;
    }
    if (pid == 0) {
        // Only calls that are safe after fork in a threaded process. The
        // peer dies with the test program, even when that is killed.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test program died between fork() and prctl(), the death signal would never come;
        // a changed parent id reveals that case.
        if (::getppid() != parent)
            ::_exit(127);
        int in = ::open("/dev/null", O_RDONLY);
        // O_APPEND keeps the output of earlier attempts on other ports, since all of them share
        // this log.
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0)
            ::_exit(127);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execv(file.c_str(), argv.data());
        ::_exit(127);
    }
    pid_ = pid;

    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The process has been reaped and its number may be used again, so terminate() must no
            // longer signal it.
            pid_ = -1;
            const std::string how = WIFEXITED(status)
                                        ? "exit status " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status));
            error_ = file + " ended (" + how +
                     ") before it listened on 127.0.0.1:" + std::to_string(port_) +
                     "; its output: " + logTail();
            return false;
        }
        // The child made itself a group leader with setpgid(), so its process id is also the group
        // to look for. The cheap connection attempt comes first and spares the scan of /proc until
        // something answers.
        if (acceptsConnections(port_) && groupListensOn(pid_, port_)) {
            error_.clear();
            return true;
        }
        ::usleep(10000);
    }
    // Stopping the program before reading the log lets its last output appear in the message.
    terminate();
    error_ = std::string(program) + " did not listen on 127.0.0.1:" + std::to_string(port_) +
             " within 10 s; its output: " + logTail();
    return false;
}

std::unique_ptr<ProxyProcess> ProxyProcess::launch(const char *program, Setup setup,
                                                   const std::string &user,
                                                   const std::string &password) {
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<ProxyProcess> proxy(new ProxyProcess());
    // The port is free when chosen; another process may take it before the
    // program binds it, so a few ports are tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        proxy->port_ = unusedLoopbackPort();
        if (proxy->port_ == 0) {
            proxy->error_ = "no free loopback port";
            continue;
        }
        // setup runs after port_ is set because it puts that port into the configuration or the
        // arguments. A repeated attempt overwrites the configuration file.
        if (proxy->startOnce(program, setup(*proxy, user, password)))
            break;
        // A missing program would be missing on every port, so trying again is pointless. The test
        // relies on the wording of the message in startOnce(); change both together.
        if (proxy->error_.find("could not be started") != std::string::npos)
            break;
    }
    // Returned after a failure too, with the reason of the last attempt in error().
    return proxy;
}

std::unique_ptr<ProxyProcess> ProxyProcess::tinyproxy(const std::string &user,
                                                      const std::string &password) {
    // The lambda captures nothing, so it converts to the plain function pointer Setup; port and
    // folder reach it through self.
    return launch(
        "tinyproxy",
        [](ProxyProcess &self, const std::string &u, const std::string &p) {
            const std::string config = self.folder_.path() + "tinyproxy.conf";
            std::ostringstream text;
            text << "Port " << self.port_ << "\n"
                 << "Listen 127.0.0.1\n"
                 << "Timeout 600\n"
                 << "MaxClients 50\n"
                 << "LogLevel Info\n"
                 << "Allow 127.0.0.1\n"
                 << "DisableViaHeader Yes\n";
            if (!u.empty())
                text << "BasicAuth " << u << " " << p << "\n";
            writeTextFile(config, text.str());
            // With -d tinyproxy stays in the foreground, so the forked process remains the proxy
            // itself and an early exit can be noticed.
            return std::vector<std::string>{"-d", "-c", config};
        },
        user, password);
}

std::unique_ptr<ProxyProcess> ProxyProcess::microsocks(const std::string &user,
                                                       const std::string &password) {
    return launch(
        "microsocks",
        [](ProxyProcess &self, const std::string &u, const std::string &p) {
            // All settings go on the command line, so no configuration file is written.
            return std::vector<std::string>{"-i", "127.0.0.1", "-p", std::to_string(self.port_),
                                            "-u", u,           "-P", p};
        },
        user, password);
}

std::unique_ptr<ProxyProcess> ProxyProcess::dante() {
    return launch(
        "danted",
        [](ProxyProcess &self, const std::string &, const std::string &) {
            const std::string config = self.folder_.path() + "danted.conf";
            std::ostringstream text;
            // What danted logs to stderr lands in output.log, where startOnce() has pointed that
            // stream, so logTail() can quote it.
            text << "logoutput: stderr\n"
                 << "internal: 127.0.0.1 port = " << self.port_ << "\n"
                 << "external: 127.0.0.1\n"
                 << "clientmethod: none\n"
                 << "socksmethod: none\n"
                 << "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
                 << "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  protocol: tcp\n}\n";
            writeTextFile(config, text.str());
            // The pid file goes into this peer's own folder, so parallel instances do not share
            // one and it disappears with the folder.
            return std::vector<std::string>{"-f", config, "-p", self.folder_.path() + "danted.pid",
                                            "-N", "1"};
        },
        {}, {});
}

} // namespace testsupport
