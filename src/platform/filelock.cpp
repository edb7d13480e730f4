#include "filelock.h"

#include "files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace paramset::platform {

FileLock::FileLock(const std::string &lockFile) {
    const std::string folder = folderOf(lockFile);
    if (!folder.empty())
        createFolderChain(folder);
    // Read access suffices for flock: a lock file made by another user
    // still serves when we may not write it.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        fd_ = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open the lock " + lockFile);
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
