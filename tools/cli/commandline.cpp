#include "commands.h"
#include "output.h"

#include <tessel_control.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace cli {

namespace {

struct Options {
    std::optional<std::string> home;
    std::optional<std::string> moduleDir;
    bool json = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> words; // the command name and its arguments
};

// Global options may stand anywhere; "--" ends them.
bool parseOptions(int argc, char **argv, Options &options, std::string &error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // "--name FOLDER" or "--name=FOLDER"; false when it is not this option.
        auto folderOption = [&](const std::string &name, std::optional<std::string> &target) {
            if (arg.rfind(name + "=", 0) == 0) {
                target = arg.substr(name.size() + 1);
                return true;
            }
            if (arg != name)
                return false;
            if (i + 1 >= argc)
                error = name + " needs a folder";
            else
                target = argv[++i];
            return true;
        };
        if (optionsEnded) {
            options.words.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (folderOption("--home", options.home) ||
                   folderOption("--module-dir", options.moduleDir)) {
            if (!error.empty())
                return false;
        } else {
            options.words.push_back(arg);
        }
    }
    return true;
}

// The command the words name, two-word names first; `used` says how many
// words the name took.
const Command *findCommand(const std::vector<std::string> &words, size_t &used) {
    const auto &registry = commandRegistry();
    auto named = [&](const std::string &name) -> const Command * {
        // The pointer leads into the registry's vector, so it holds only while no further command
        // is registered. Of two commands with one name the first registered is found.
        for (const Command &c : registry)
            if (c.name == name)
                return &c;
        return nullptr;
    };
    // Tried first so that a two-word name wins over a one-word command with the same first word.
    // For "proxy show x" `used` becomes 2 and "x" is left as the argument.
    if (words.size() >= 2)
        if (const Command *c = named(words[0] + " " + words[1])) {
            used = 2;
            return c;
        }
    if (!words.empty())
        if (const Command *c = named(words[0])) {
            used = 1;
            return c;
        }
    // `used` keeps the caller's value when nothing matches.
    return nullptr;
}

// The two-word commands whose first word is `word`, by name.
std::vector<const Command *> commandsStartingWith(const std::string &word) {
    // The blank added to the word makes it match whole: "pro" does not find "proxy show".
    std::vector<const Command *> found;
    for (const Command &c : commandRegistry())
        if (c.name.rfind(word + " ", 0) == 0)
            found.push_back(&c);
    std::sort(found.begin(), found.end(),
              [](const Command *a, const Command *b) { return a->name < b->name; });
    return found;
}

void printUsage(const Program &program, const Command &command, std::ostream &out) {
    out << "usage: " << program.name << " [--home DIR] [--json] " << command.name
        << (command.usage.empty() ? "" : " " + command.usage) << "\n"
        << command.summary << '\n';
    // No line end is added after the details, so the text has to bring its own.
    if (!command.details.empty())
        out << '\n' << command.details;
}

void printHelp(const Program &program, std::ostream &out) {
    out << "usage: " << program.name << " [--home DIR] [--json] "
        << (program.defaultCommand.empty() ? "COMMAND" : "[COMMAND]") << " [ARGS]\n"
        << "\n"
           "options:\n"
           "  --home DIR  the installation folder (default: the demo installation:\n"
           "              <build>/demo-installation/ in a build folder; installed,\n"
           "              $XDG_DATA_HOME/paramset/demo-installation/, which the first\n"
           "              run without --home copies from share/paramset/)\n"
           "  --module-dir DIR\n"
           "              the folder of the settings module and the libraries beside\n"
           "              it (default: $PARAMSET_MODULE_DIR, else lib/paramset/ of\n"
           "              the installed tree, else the program's own folder)\n"
           "  --json      print one JSON document instead of text\n"
           "  --help      this text; with a command, that command's usage\n"
           "  --version   the program's name and version\n"
           "\n";
    if (!program.defaultCommand.empty())
        out << "Without a command " << program.name << " runs \"" << program.defaultCommand
            << "\".\n\n";
    out << "Commands:\n";
    std::vector<const Command *> commands;
    for (const Command &c : commandRegistry())
        commands.push_back(&c);
    std::sort(commands.begin(), commands.end(),
              [](const Command *a, const Command *b) { return a->name < b->name; });
    // Long usages get a line of their own, so the summaries stay in a column.
    constexpr size_t kColumn = 30;
    for (const Command *c : commands) {
        std::string left = "  " + c->name + (c->usage.empty() ? "" : " " + c->usage);
        if (left.size() + 2 > kColumn)
            out << left << '\n' << std::string(kColumn, ' ');
        else
            out << left << std::string(kColumn - left.size(), ' ');
        out << c->summary << '\n';
    }
    out << '\n' << kExitCodeHelp;
}

} // namespace

namespace {

// --json anywhere before "--", even after a word that fails the parse: a
// usage error is one JSON document too.
bool asksForJson(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            return false;
        if (arg == "--json")
            return true;
    }
    return false;
}

// A failure before any command runs, as a command's would be reported.
int failBeforeCommand(const Program &program, bool json, const std::string &message, int code) {
    CommandContext context{{}, json, {}, std::cout, std::cerr};
    return fail(context, program.name + ": " + message, code);
}

int usageBeforeCommand(const Program &program, bool json, const std::string &message) {
    return failBeforeCommand(program, json, message + " (see --help)", kExitUsage);
}

} // namespace

int runProgram(const Program &program, int argc, char **argv, const CommandStarter &start) {
    Options options;
    std::string error;
    const bool json = asksForJson(argc, argv);
    if (!parseOptions(argc, argv, options, error))
        return usageBeforeCommand(program, json, error);
    if (options.version) {
        if (json)
            JsonWriter(std::cout)
                .beginObject()
                .key("program")
                .value(program.name)
                .key("version")
                .value(PARAMSET_VERSION)
                .endObject();
        else
            std::cout << program.name << ' ' << PARAMSET_VERSION << '\n';
        return kExitSuccess;
    }
    const bool named = !options.words.empty();
    if (!named && !program.defaultCommand.empty())
        options.words.push_back(program.defaultCommand);
    size_t used = 0;
    const Command *command = findCommand(options.words, used);
    // "proxy" alone names the family of "proxy show" and "proxy set".
    const std::vector<const Command *> family = command || options.words.empty()
                                                    ? std::vector<const Command *>{}
                                                    : commandsStartingWith(options.words[0]);
    // A word in the command's place that looks like an option is one.
    const std::string unknown = options.words.empty() ? std::string()
                                : options.words[0].rfind('-', 0) == 0
                                    ? "unknown option " + options.words[0]
                                    : "unknown command \"" + options.words[0] + "\"";
    if (options.help) {
        if (named && command) {
            printUsage(program, *command, std::cout);
        } else if (!family.empty()) {
            for (const Command *c : family)
                printUsage(program, *c, std::cout);
        } else if (named) {
            return usageBeforeCommand(program, json, unknown);
        } else {
            printHelp(program, std::cout);
        }
        return kExitSuccess;
    }
    if (!named && !command) {
        printHelp(program, std::cerr);
        if (json)
            JsonWriter(std::cout)
                .beginObject()
                .key("error")
                .value(program.name + ": needs a command")
                .key("exitCode")
                .value(kExitUsage)
                .endObject();
        return kExitUsage;
    }
    if (!command) {
        if (family.empty())
            return usageBeforeCommand(program, json, unknown);
        std::string names;
        for (size_t i = 0; i < family.size(); ++i)
            names += (i ? ", " : " ") + family[i]->name;
        return usageBeforeCommand(program, json,
                                  "\"" + options.words[0] + "\" needs one of:" + names);
    }
    std::vector<std::string> args(options.words.begin() + static_cast<long>(used),
                                  options.words.end());
    // A command without a usage takes nothing after its name.
    if (command->usage.empty() && !args.empty())
        return usageBeforeCommand(program, json,
                                  command->name + (args[0].rfind('-', 0) == 0
                                                       ? ": unknown option " + args[0]
                                                       : " takes no arguments"));
    if (options.moduleDir)
        setModuleFolder(*options.moduleDir);
    if (!options.home && !prepareDemoInstallation(error))
        return failBeforeCommand(program, json, error, kExitInstallation);
    std::string home = options.home ? *options.home : demoInstallation();
    // Commands append file names to the folder.
    if (!home.empty() && home.back() != '/')
        home += '/';
    CommandContext context{std::move(home), json, std::move(args), std::cout, std::cerr};
    const int code = start(*command, context);
    std::cout.flush();
    return code;
}

int runInInstallation(const Program &program, const Command &command, CommandContext &context) {
    char message[1024];
    TesselSetLibraryFolder(moduleFolder().c_str());
    if (TesselOpenInstallation(context.home.c_str(), message, sizeof message) != 0)
        return fail(context, program.name + ": " + message, kExitInstallation);
    const int code = command.run(context);
    context.out.flush();
    // The records own objects of the module; they go while it is loaded.
    TesselCloseInstallation();
    return code;
}

std::string readInputLine() {
    std::string line;
    std::getline(std::cin, line);
    // Input with Windows line ends leaves a carriage return behind, which would otherwise become
    // part of the secret.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace cli
