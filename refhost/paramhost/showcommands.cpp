// paramhost show: opens a window of the module as its export does, in the
// host main window. Off screen it writes a screenshot of the main window
// with the module's window in it and exits.
#include "commands.h"
#include "hostwindow.h"
#include "mainframe.h"
#include "module.h"
#include "output.h"

#include "platform/codec.h"

#include <tessel.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <ostream>

namespace paramhost {

namespace {

using HostedExport = void (*)(uintptr_t, void *, char **);
using ModalExport = void (*)(uintptr_t, uintptr_t, char **);
using DockedExport = void (*)(uintptr_t, void *, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                              uintptr_t, uintptr_t, uintptr_t);

struct ShowOptions {
    std::string params;
    std::string screenshot;
    std::string node; // a tree node to select first (the network page)
    int closeAfter = -1;
    int tab = -1; // the window's tab to show, as a click on it would
};

bool parse(CommandContext &context, ShowOptions &options, std::string &error) {
    const auto &args = context.args;
    for (size_t i = 1; i < args.size(); ++i) {
        auto value = [&](const char *name) -> const std::string * {
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (args[i] == "--params") {
            const std::string *v = value("--params");
            if (!v)
                return false;
            options.params = *v;
        } else if (args[i] == "--screenshot") {
            const std::string *v = value("--screenshot");
            if (!v)
                return false;
            options.screenshot = *v;
        } else if (args[i] == "--node") {
            const std::string *v = value("--node");
            if (!v)
                return false;
            options.node = *v;
        } else if (args[i] == "--tab") {
            const std::string *v = value("--tab");
            if (!v)
                return false;
            options.tab = std::atoi(v->c_str());
        } else if (args[i] == "--close-after") {
            const std::string *v = value("--close-after");
            if (!v)
                return false;
            options.closeAfter = std::atoi(v->c_str());
        } else {
            error = "unknown argument " + args[i];
            return false;
        }
    }
    return true;
}

// The main window, with a top-level window of the module centred on it.
bool saveScreenshot(const std::string &file, QWidget *mainWindow, QWidget *dialog) {
    QImage image = mainWindow->grab().toImage();
    if (dialog) {
        QPainter painter(&image);
        const QPixmap picture = dialog->grab();
        painter.drawPixmap((image.width() - picture.width()) / 2,
                           (image.height() - picture.height()) / 2, picture);
    }
    return image.save(QString::fromStdString(file), "PNG");
}

// What the host does when it starts: every sub-application's communications
// into its record.
bool loadCommunications(std::string &error) {
    InitOutcome outcome = callInitExport("InitSubModelParameter");
    error = outcome.error;
    return outcome.called;
}

// As a click on the node would.
bool selectNode(QWidget *mainWindow, const std::string &text) {
    for (auto *tree : mainWindow->findChildren<QTreeWidget *>()) {
        const auto found =
            tree->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) {
            tree->setCurrentItem(found.front());
            return true;
        }
    }
    return false;
}

// Brings tab `index` of the window's first tab control to the front, as a
// click on it would; nothing for -1 or a window without tabs.
void showTab(QWidget *window, int index) {
    if (!window || index < 0)
        return;
    if (auto *tabs = window->findChild<QTabWidget *>())
        tabs->setCurrentIndex(index);
}

void waitFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Returns once the event loop has nothing left to do: whatever the windows
// queued (layouts, paints, loading deferred to the loop) has been handled, so
// it is all in the picture. No fixed delay: off screen a window that is never
// exposed never paints, and grab() renders it all the same.
void waitUntilIdle() {
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit); // a window that never settles
    loop.exec();
}

int show(CommandContext &context) {
    if (context.args.empty())
        return fail(context, "show needs a window: db, runparam, runparam-center, cert, net, "
                             "net-docked, net-dialog or net-dialog-docked");
    const std::string which = context.args[0];
    ShowOptions options;
    std::string error;
    if (!parse(context, options, error))
        return fail(context, error);
    const char *exportName = which == "db"                ? "ShowFrmDBConfig"
                             : which == "runparam"        ? "ShowFrmSysRunParam"
                             : which == "runparam-center" ? "ShowFrmSysRunParamCenter"
                             : which == "cert"            ? "ShowFrmCertConfig"
                             : which == "net"             ? "ShowFrmNetConfig"
                             : which == "net-docked"      ? "ShowFrmNetConfigEx"
                             : which == "net-dialog"      ? "ShowFrmNetConfigNew"
                             : which == "net-dialog-docked" ? "ShowFrmNetConfigNewEx"
                                                          : nullptr;
    if (!exportName)
        return fail(context, "unknown window " + which);
    void *entry = moduleExport(exportName, error);
    if (!entry)
        return fail(context, error);

    // The network page shows the business servers the host loaded at start-up.
    if (which == "net" || which == "net-docked")
        if (!loadCommunications(error))
            return fail(context, error);

    auto *mainWindow = static_cast<MainFrame *>(hostMainWindow());
    mainWindow->show();
    const uintptr_t app = GetAppHandle();
    std::string params = paramset::platform::toCp936(options.params);
    char *paramsRef = params.data();
    bool saved = true;
    const bool unattended = offScreen() || options.closeAfter >= 0;

    if (which == "db" || which == "net-dialog") {
        // The dialog is modal: the shot and the close happen inside its run.
        QTimer::singleShot(0, [&] {
            // The user may close it while it is waited on.
            QPointer<QWidget> dialog = QApplication::activeModalWidget();
            showTab(dialog, options.tab);
            if (options.closeAfter > 0)
                waitFor(options.closeAfter);
            else
                waitUntilIdle();
            if (!options.screenshot.empty())
                saved = saveScreenshot(options.screenshot, mainWindow, dialog);
            if (dialog && unattended)
                dialog->close();
        });
        reinterpret_cast<ModalExport>(entry)(app, 0, nullptr);
    } else {
        if (which == "runparam-center" || which == "net-docked" ||
            which == "net-dialog-docked")
            reinterpret_cast<DockedExport>(entry)(app, mainWindow->pageArea(), 0, 0, 0, 0, 0, 0,
                                                  0);
        else
            reinterpret_cast<HostedExport>(entry)(app, nullptr, &paramsRef);
        if (!options.node.empty() && !selectNode(mainWindow, options.node))
            return fail(context, "no tree node " + options.node);
        showTab(mainWindow->pageArea(), options.tab);
        waitUntilIdle();
        if (!options.screenshot.empty())
            saved = saveScreenshot(options.screenshot, mainWindow, nullptr);
        if (options.closeAfter > 0)
            waitFor(options.closeAfter);
        else if (!unattended)
            QApplication::exec();
    }
    if (!saved)
        return fail(context, "cannot write the screenshot " + options.screenshot);
    if (!options.screenshot.empty())
        context.out << options.screenshot << '\n';
    return 0;
}

PARAMHOST_COMMAND("show", "db|runparam|runparam-center|cert|net|net-docked|net-dialog|"
                          "net-dialog-docked [--params S] [--node TEXT] [--tab N] "
                          "[--screenshot FILE] [--close-after MS]",
                  "open a window of the module in the host main window", show, true);

// With a display to talk to, a window can be seen; off screen it cannot.
bool displayAvailable() {
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) == "offscreen")
        return false;
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

// paramhost without a command: the module's main job, the network settings
// page, in the host main window; with no display, how to see the windows,
// and then what the host does at start-up.
int start(CommandContext &context) {
    if (displayAvailable() && !context.json) {
        context.args = {"net"};
        return show(context);
    }
    context.err << "paramhost: no display, so no window is shown. To see the windows, run under "
                   "a display (for example: xvfb-run paramhost), or write a picture of one: "
                   "paramhost show net --screenshot net.png. Running init.\n";
    for (const Command &command : cli::commandRegistry())
        if (command.name == "init")
            return command.run(context);
    return fail(context, "no init command");
}

// Decided when the program starts: only with a display does it build the toolkit.
PARAMHOST_COMMAND("start", "",
                  "with a display, the network settings page in the host main window; without "
                  "one, says how to see the windows and runs init",
                  start, displayAvailable());

} // namespace

} // namespace paramhost
