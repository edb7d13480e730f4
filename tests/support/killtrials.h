// killtrials.h: kill a writer at random moments and look at what it left.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// The fewest rounds that say something; a test expects at least these.
inline constexpr int kTrialsWanted = 20;

struct KillTrials {
    int rounds = 0;
    int sawFirst = 0;    // the file held the first version after a kill
    int sawSecond = 0;   // ... the second
    std::string failure; // empty, or what went wrong (a torn file, a dead writer)
};

// Forks writers that call write(true), write(false), ... on `file` forever,
// and kills each with SIGKILL at a random moment: half the kills at any
// moment of a write, half right after one of the folder's first changes,
// where a non-atomic writer would leave a torn file. After every kill the
// file must be exactly `first` or `second`. At most `maxRounds` rounds in
// about `seconds`, and on a slow machine longer until kTrialsWanted rounds.
KillTrials runKillTrials(const std::string &file, const std::function<void(bool)> &write,
                         const std::string &first, const std::string &second, int maxRounds = 80,
                         int seconds = 8);

// The same for a write of several files, the kills timed by the changes in
// `watchedFolder`: after every kill, `look()` tells what the files hold
// together: "first", "second", or what is wrong with them.
KillTrials runKillTrials(const std::string &watchedFolder, const std::function<void(bool)> &write,
                         const std::function<std::string()> &look, int maxRounds = 80,
                         int seconds = 8);

} // namespace testsupport
