// filelock.h: an exclusive lock between processes, on a lock file.
//
// Advisory (flock): it orders the writers that take it and nothing else.
// The lock file is created when missing and left in place afterwards, so
// every writer always locks the same file. A symbolic link in its place is
// refused (ELOOP), never followed.
#pragma once

#include <string>

namespace paramset::platform {

class FileLock {
public:
    // Blocks until the lock is held; creates the lock file and its folder
    // chain when missing. Throws std::system_error.
    explicit FileLock(const std::string &lockFile);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int fd_ = -1;
};

} // namespace paramset::platform
