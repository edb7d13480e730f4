/*
 * Keeps the program's one command list, built on first call.
 */
#include "commands.h"

namespace paramhost {

std::vector<Command> &commandRegistry() {
    static std::vector<Command> registry;
    return registry;
}

} // namespace paramhost
