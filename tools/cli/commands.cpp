/*
 * Holds the one command list, created on first use so that static registrars can fill it whatever
 * order the files initialise in.
 */
#include "commands.h"

namespace cli {

std::vector<Command> &commandRegistry() {
    static std::vector<Command> registry;
    return registry;
}

} // namespace cli
