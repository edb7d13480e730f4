#include "display.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace paramhost {

namespace {

std::string environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The folders Qt looks for platform plugins in, as far as it can be known
// before the application exists.
QStringList platformPluginFolders() {
    QStringList folders;
    if (const std::string own = environment("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.empty())
        folders << QString::fromLocal8Bit(own.c_str());
    for (const QString &path : QString::fromLocal8Bit(environment("QT_PLUGIN_PATH").c_str())
                                   .split(u':', Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return folders;
}

bool hasPlatformPlugin(const char *filePrefix) {
    const QStringList pattern{QString::fromLatin1(filePrefix) + QStringLiteral("*.so")};
    for (const QString &folder : platformPluginFolders())
        if (!QDir(folder).entryList(pattern, QDir::Files).isEmpty())
            return true;
    return false;
}

// The client libraries are opened only to ask; a host without them has no
// display of that kind either.
template <typename Function> Function clientFunction(void *library, const char *name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

bool x11Answers() {
    void *xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return false;
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    auto connect = clientFunction<Connect>(xcb, "xcb_connect");
    auto hasError = clientFunction<HasError>(xcb, "xcb_connection_has_error");
    auto disconnect = clientFunction<Disconnect>(xcb, "xcb_disconnect");
    bool answers = false;
    if (connect && hasError && disconnect) {
        // The connection includes the server's greeting: a display that
        // refuses our credentials (after sudo, say) does not answer either.
        void *connection = connect(nullptr, nullptr);
        answers = connection && hasError(connection) == 0;
        disconnect(connection);
    }
    dlclose(xcb);
    return answers;
}

bool waylandAnswers() {
    void *client = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!client)
        return false;
    using Connect = void *(*)(const char *);
    using Disconnect = void (*)(void *);
    auto connect = clientFunction<Connect>(client, "wl_display_connect");
    auto disconnect = clientFunction<Disconnect>(client, "wl_display_disconnect");
    bool answers = false;
    if (connect && disconnect) {
        if (void *display = connect(nullptr)) {
            answers = true;
            disconnect(display);
        }
    }
    dlclose(client);
    return answers;
}

struct Probe {
    std::string platform; // "wayland", "xcb", or empty: none opens
    std::string problem;
};

struct DisplayKind {
    const char *variable; // where the display is named
    const char *plugin;   // the file name of Qt's platform plugin begins so
    const char *what;
    bool (*answers)();
    const char *platform;
};

// Wayland first, as Qt itself prefers it when both are there.
constexpr DisplayKind kDisplayKinds[] = {
    {"WAYLAND_DISPLAY", "libqwayland", "Wayland", waylandAnswers, "wayland"},
    {"DISPLAY", "libqxcb", "X11", x11Answers, "xcb"},
};

Probe probe() {
    Probe found;
    for (const DisplayKind &kind : kDisplayKinds) {
        const std::string named = environment(kind.variable);
        if (named.empty())
            continue;
        std::string problem = std::string(kind.variable) + " " + named;
        if (!hasPlatformPlugin(kind.plugin))
            problem += " is set but Qt has no " + std::string(kind.what) + " plugin";
        else if (!kind.answers())
            problem += " cannot be opened";
        else
            return {kind.platform, ""};
        found.problem += (found.problem.empty() ? "" : "; ") + problem;
    }
    if (found.problem.empty())
        found.problem = "no display";
    return found;
}

const Probe &display() {
    static const Probe found = probe();
    return found;
}

std::string chosenPlatform() { return environment("QT_QPA_PLATFORM"); }

} // namespace

bool displayAvailable() { return chosenPlatform() != "offscreen" && !display().platform.empty(); }

std::string displayProblem() {
    if (displayAvailable())
        return "";
    return chosenPlatform() == "offscreen" ? "QT_QPA_PLATFORM is offscreen" : display().problem;
}

void chooseQtPlatform() {
    if (!chosenPlatform().empty())
        return;
    const std::string platform = display().platform;
    // Should the display go away between the question and the toolkit's
    // start, off screen still beats ending the program.
    ::setenv("QT_QPA_PLATFORM", platform.empty() ? "offscreen" : (platform + ";offscreen").c_str(),
             1);
}

} // namespace paramhost
