// commands.h: the command line shared by paramhost and paramset. Each family
// of commands lives in a file of its own and registers itself with a static
// CLI_COMMAND; runProgram parses the global options (--home, --json, --help),
// finds the command and hands it to the program.
#pragma once

#include "exitcodes.h"
#include "layout.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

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
    bool opensWindows = false; // needs the toolkit (paramhost builds it only then)
    std::string details{};     // more lines for the command's own --help
};

std::vector<Command> &commandRegistry();

struct CommandRegistrar {
    explicit CommandRegistrar(Command command) { commandRegistry().push_back(std::move(command)); }
};

#define CLI_CONCAT_(a, b) a##b
#define CLI_CONCAT(a, b) CLI_CONCAT_(a, b)
#define CLI_COMMAND(...)                                                                           \
    static ::cli::CommandRegistrar CLI_CONCAT(cliCommand_, __LINE__)(::cli::Command{__VA_ARGS__})

struct Program {
    std::string name;           // "paramhost": the prefix of its messages
    std::string defaultCommand; // run without a command; empty: a command is needed
};

// Runs a command once the command line is understood: prepares what the
// command needs, calls command.run(context) and gives its exit code.
using CommandStarter = std::function<int(const Command &, CommandContext &)>;

// Exit codes (exitcodes.h): a usage error is kExitUsage, an installation
// that cannot be opened kExitInstallation (the starter's business); with
// --json every failure here is one {"error", "exitCode"} document.
int runProgram(const Program &program, int argc, char **argv, const CommandStarter &start);

// Opens context.home in libtessel, runs the command and closes it again;
// kExitInstallation with one line on err when the folder is no installation.
int runInInstallation(const Program &program, const Command &command, CommandContext &context);

// One line of standard input without its line end (a secret is read so,
// never from the command line); empty at the end of the input.
std::string readInputLine();

} // namespace cli
