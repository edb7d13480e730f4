// paramhost: the reference host program. It owns the QApplication and the
// host main window, opens an installation in libtessel, and runs one
// command; the commands load the settings module when they need it.
#include "commands.h"
#include "hostwindow.h"
#include "mainframe.h"
#include "module.h"
#include "presenter.h"
#include "restart.h"

#include <tessel_control.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace paramhost {

namespace {

constexpr const char *kDefaultCommand = "init";

struct Options {
    std::optional<std::string> home;
    bool json = false;
    bool help = false;
    std::vector<std::string> words; // the command name and its arguments
};

// Global options may stand anywhere; "--" ends them.
bool parseOptions(int argc, char **argv, Options &options, std::string &error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded) {
            options.words.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--home") {
            if (i + 1 >= argc) {
                error = "--home needs a folder";
                return false;
            }
            options.home = argv[++i];
        } else if (arg.rfind("--home=", 0) == 0) {
            options.home = arg.substr(7);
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
        for (const Command &c : registry)
            if (c.name == name)
                return &c;
        return nullptr;
    };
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
    return nullptr;
}

void printHelp(std::ostream &out) {
    out << "usage: paramhost [--home DIR] [--json] [COMMAND [ARGS]]\n"
           "\n"
           "options:\n"
           "  --home DIR  the installation folder (default: the demo installation\n"
           "              beside the program, " << executableFolder() << "../demo-installation/)\n"
           "  --json      print one JSON document instead of text\n"
           "  --help      this text; with a command, that command's usage\n"
           "\n"
           "Without a command paramhost runs \"" << kDefaultCommand << "\".\n"
           "\n"
           "commands:\n";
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
}

// No display to talk to: render off screen, before Qt picks a platform.
void chooseQtPlatform() {
    if (std::getenv("QT_QPA_PLATFORM"))
        return;
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Off screen without a session Qt says on every start that it has no runtime
// folder, and the off-screen platform on every window that it cannot pass
// size hints on; a command's stderr should hold its own failure.
QtMessageHandler qtDefaultHandler = nullptr;

void filterQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtWarningMsg &&
        (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
         text == QLatin1String("This plugin does not support propagateSizeHints()")))
        return;
    qtDefaultHandler(type, context, text);
}

std::string defaultHome() { return executableFolder() + "../demo-installation/"; }

int run(int argc, char **argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::cerr << "paramhost: " << error << " (see --help)\n";
        return 1;
    }
    const bool named = !options.words.empty();
    if (!named)
        options.words.push_back(kDefaultCommand);
    size_t used = 0;
    const Command *command = findCommand(options.words, used);
    if (options.help) {
        if (named && command)
            std::cout << "usage: paramhost [--home DIR] [--json] " << command->name
                      << (command->usage.empty() ? "" : " " + command->usage) << "\n"
                      << command->summary << '\n';
        else
            printHelp(std::cout);
        return 0;
    }
    if (!command) {
        std::cerr << "paramhost: unknown command \"" << options.words[0] << "\" (see --help)\n";
        return 1;
    }

    chooseQtPlatform();
    qtDefaultHandler = qInstallMessageHandler(filterQtMessages);
    QApplication app(argc, argv);
    MainFrame mainWindow;
    mainWindow.install();
    installMessagePresenter();
    installRestart();

    const std::string home = options.home.value_or(defaultHome());
    char message[1024];
    if (TesselOpenInstallation(home.c_str(), message, sizeof message) != 0) {
        std::cerr << "paramhost: " << message << '\n';
        return 2;
    }

    CommandContext context{home, options.json,
                           std::vector<std::string>(options.words.begin() +
                                                        static_cast<long>(used),
                                                    options.words.end()),
                           std::cout, std::cerr};
    int code = command->run(context);
    std::cout.flush();
    // The records own objects of the module; they go while it is loaded and
    // before the windows they might refer to.
    TesselCloseInstallation();
    TesselSetMessagePresenter(nullptr);
    TesselSetRestartHook(nullptr);
    return code;
}

} // namespace

} // namespace paramhost

int main(int argc, char **argv) { return paramhost::run(argc, argv); }
