// modalwatch.h: a modal window that a test leaves open would hold the whole
// test program in its event loop until CTest kills it, minutes later. The
// watch runs in every window test program: a modal window open for longer
// than the limit fails the running test and is closed, so the test goes on
// and fails fast.
#pragma once

#include <QString>

#include <chrono>

namespace qtsupport {

// What a test's own modal window may take before it counts as stalled: the
// tests close theirs within a second.
inline constexpr std::chrono::milliseconds kModalLimit{10000};

// Started with the application, stopped before it goes.
void watchModalWindows();
void stopWatchingModalWindows();

// Where a test expects no modal window at all, one is closed and failed at
// once.
class NoModalWindowExpected {
public:
    NoModalWindowExpected();
    ~NoModalWindowExpected();
    NoModalWindowExpected(const NoModalWindowExpected &) = delete;
    NoModalWindowExpected &operator=(const NoModalWindowExpected &) = delete;

private:
    std::chrono::milliseconds previous_;
};

// For a fixture's end: closes a modal window the test left open and names
// it; empty when there was none.
QString closeLeftoverModal();

} // namespace qtsupport
