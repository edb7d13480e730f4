// child.h: running a piece of a test in a child process of its own, where a
// fault may end it (a signal, a limit set for the child alone) without
// ending the test program.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Forks, runs body in the child and returns what it returned: empty for
// success, otherwise what went wrong. A child that raises says what it
// raised; one that dies or takes longer than `seconds` says so in the result.
std::string runInChild(const std::function<std::string()> &body, unsigned seconds = 30);

} // namespace testsupport
