/*
 * Collects what the module logs during a call and prints it as warnings. Constructing a
 * LoggedWarnings empties the log, so it must exist before the call; lines() then copies the log
 * out for printWarnings.
 */
#include "loggedwarnings.h"

#include "commands.h"
#include "output.h"

#include <tessel_control.h>

#include <ostream>
#include <string>

namespace cli {

LoggedWarnings::LoggedWarnings() { TesselClearDebugLog(); }

std::vector<std::string> LoggedWarnings::lines() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < TesselDebugLogCount(); ++i) {
        // Asked without a buffer first, for the length alone; a negative one skips the line.
        const int32_t length = TesselDebugLogLine(i, nullptr, 0);
        if (length < 0)
            continue;
        std::string text(static_cast<size_t>(length) + 1, '\0');
        TesselDebugLogLine(i, text.data(), length + 1);
        text.resize(std::char_traits<char>::length(text.c_str()));
        out.push_back(std::move(text));
    }
    return out;
}

void printWarnings(CommandContext &context, const std::string &program,
                   const std::vector<std::string> &lines) {
    // A copy, since line breaks are blanked before printable() would escape them.
    for (std::string line : lines) {
        for (char &c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        context.err << program << ": warning: " << printable(line) << '\n';
    }
}

} // namespace cli
