// loggedwarnings.h: what one call of the module wrote to the host's debug
// log, shown as warnings.
//
// The module never fails its initialisation for a file it cannot load: it
// logs the file and the reason and goes on. A command that runs such a call
// prints those lines on stderr, so a broken file never passes for an empty
// one. The lines come from libtessel, the host library both programs use.
#pragma once

#include <string>
#include <vector>

namespace cli {

struct CommandContext;

class LoggedWarnings {
public:
    // Forgets whatever was logged before.
    LoggedWarnings();
    // The lines logged since, in order.
    std::vector<std::string> lines() const;
};

// One "<program>: warning: <line>" on stderr a logged line; the line's own
// line breaks become blanks and its control characters are escaped.
void printWarnings(CommandContext &context, const std::string &program,
                   const std::vector<std::string> &lines);

} // namespace cli
