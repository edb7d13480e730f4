#include "filelock.h"

#include "files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace paramset::platform {

FileLock::FileLock(const std::string &lockFile) {
    const std::string folder = folderOf(lockFile);
    if (!folder.empty())
        createFolderChain(folder);
    // Read access suffices for flock: a lock file made by another user
    // still serves when we may not write it. A link in its place is never
    // followed: in a shared folder anyone could point it at a file of ours,
    // which we would then create or lock.
    // Nor does an open wait for a FIFO put there.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd_ < 0 && errno != ELOOP)
        fd_ = ::open(lockFile.c_str(), O_RDONLY | kFlags);
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open the lock " + lockFile);
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw std::system_error(settingsFileRefusal(st.st_mode),
                                "cannot open the lock " + lockFile);
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        int saved = errno;
        ::close(fd_);
        throw std::system_error(saved, std::generic_category(), "cannot lock " + lockFile);
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing the only descriptor releases the lock
}

} // namespace paramset::platform
