// unprivileged.h: running a piece of a test where file permissions apply.
//
// Root reads and writes whatever it likes, so a test of "cannot read" run as
// root proves nothing. These helpers run the body in a child process that,
// when the tests run as root, first becomes the user nobody.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// A fresh folder that the unprivileged user owns (mode 0755); removed with
// everything in it on destruction.
class UnprivilegedFolder {
public:
    UnprivilegedFolder();
    ~UnprivilegedFolder();
    UnprivilegedFolder(const UnprivilegedFolder &) = delete;
    UnprivilegedFolder &operator=(const UnprivilegedFolder &) = delete;
    const std::string &path() const { return path_; } // ends with "/"

private:
    std::string path_;
};

// Runs body in a child process without privileges and returns what it
// returned: empty for success, otherwise what went wrong. A child that
// cannot drop its privileges or dies says so in the result.
std::string runUnprivileged(const std::function<std::string()> &body);

} // namespace testsupport
