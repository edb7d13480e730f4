// commands.h: the commands of paramhost. Each family of commands lives in a
// file of its own and registers itself with a static PARAMHOST_COMMAND.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace paramhost {

struct CommandContext {
    std::string home;              // the installation folder in use
    bool json = false;             // --json: print one JSON document
    std::vector<std::string> args; // the words after the command name
    std::ostream &out;
    std::ostream &err;
};

struct Command {
    std::string name;    // "proxy show" for a two-word command
    std::string usage;   // the arguments, as --help shows them
    std::string summary; // one line
    // Exit code: 0 success; otherwise a one-line message went to err.
    std::function<int(CommandContext &)> run;
};

std::vector<Command> &commandRegistry();

struct CommandRegistrar {
    explicit CommandRegistrar(Command command) { commandRegistry().push_back(std::move(command)); }
};

#define PARAMHOST_CONCAT_(a, b) a##b
#define PARAMHOST_CONCAT(a, b) PARAMHOST_CONCAT_(a, b)
#define PARAMHOST_COMMAND(...)                                                                     \
    static ::paramhost::CommandRegistrar PARAMHOST_CONCAT(paramhostCommand_, __LINE__)(           \
        ::paramhost::Command{__VA_ARGS__})

} // namespace paramhost
