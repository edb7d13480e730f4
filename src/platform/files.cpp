#include "files.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace paramset::platform {

namespace {

[[noreturn]] void throwErrno(const std::string &what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::string temporaryNameBeside(const std::string &path) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(rng() % 1000000000);
}

} // namespace

std::optional<std::string> readFile(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

void writeFileAtomically(const std::string &path, std::string_view data) {
    std::string folder = folderOf(path);
    if (!folder.empty())
        createFolderChain(folder);
    std::string tmp = temporaryNameBeside(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throwErrno("cannot create " + tmp);
    try {
        if (!writeAllBytes(fd, data))
            throwErrno("cannot write " + tmp);
        if (::fsync(fd) != 0)
            throwErrno("cannot flush " + tmp);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        throwErrno("cannot close " + tmp);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        throwErrno("cannot replace " + path);
    }
    // Make the rename itself durable.
    if (!folder.empty()) {
        int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
}

bool writeAllBytes(int fd, std::string_view data) {
    const char *p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += static_cast<size_t>(n);
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool fileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void createFolderChain(const std::string &folder) {
    if (folder.empty() || folderExists(folder))
        return;
    std::string partial;
    size_t pos = 0;
    while (pos <= folder.size()) {
        size_t next = folder.find('/', pos);
        if (next == std::string::npos)
            next = folder.size();
        partial = folder.substr(0, next);
        if (!partial.empty() && !folderExists(partial)) {
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                throwErrno("cannot create folder " + partial);
        }
        pos = next + 1;
    }
}

std::string nativePath(std::string_view path) {
    std::string out(path);
    for (char &c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string folderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace paramset::platform
