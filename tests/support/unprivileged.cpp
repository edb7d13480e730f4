/*
 * Lets a test body meet real permission checks even when the tests run as root. The folder is
 * handed to the user that runUnprivileged becomes, and the switch happens in a child process, so
 * the test process keeps its own rights and can clean up afterwards.
 */
#include "support/unprivileged.h"

#include "support/child.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

} // namespace

UnprivilegedFolder::UnprivilegedFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "paramset-unpriv-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    // mkdtemp has replaced the X's in place and made the folder with mode 0700, hence the chmod.
    path_ = pattern + "/";
    ::chmod(pattern.c_str(), 0755);
    if (::geteuid() == 0 && ::chown(pattern.c_str(), kNobody, kNoGroup) != 0)
        throw std::runtime_error("cannot give the temporary folder to nobody");
}

UnprivilegedFolder::~UnprivilegedFolder() {
    std::error_code ignored;
    // Folders the body made unreadable must be opened up before removal.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            ::chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(path_, ignored);
}

std::string runUnprivileged(const std::function<std::string()> &body) {
    return runInChild([&]() -> std::string {
        // setuid comes last: once root is given up, setgroups and setgid would be refused.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0))
            return std::string("cannot become nobody: ") + std::strerror(errno);
        return body();
    });
}

} // namespace testsupport
