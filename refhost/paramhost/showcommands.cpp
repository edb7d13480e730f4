// paramhost show: opens a window of the module as its export does, in the
// host main window. Off screen it writes a screenshot of the main window
// with the module's window in it and exits.
#include "commands.h"
#include "display.h"
#include "hostwindow.h"
#include "mainframe.h"
#include "module.h"
#include "output.h"
#include "widgettree.h"

#include "platform/codec.h"

#include <tessel.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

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
    // The centre only: what to click before the shot.
    int channel = -1;
    int menu = -1;
    bool overflow = false;
    int tab = -1;    // the window's tab to show, as a click on it would
    int tabKeys = 0; // Tab presses before the shot: the keyboard's focus shows
};

// A failure of show, in one line that names the program and the command.
int failShow(CommandContext &context, const std::string &message, int code = cli::kExitFailed) {
    return fail(context, "paramhost: show: " + message, code);
}

int showUsage(CommandContext &context, const std::string &message) {
    return cli::usageError(context, "paramhost: show: " + message);
}

// Off screen nobody sees the window: without a picture to write it was only
// opened and closed again, and the user learns how to see it.
void noteIfUnseen(CommandContext &context, const std::string &which, const ShowOptions &o) {
    if (offScreen() && o.screenshot.empty() && o.closeAfter < 0)
        context.err << "paramhost: show: no display, so " << which
                    << " was opened and closed unseen; --screenshot FILE writes a picture of it\n";
}

// An option the window has no use for is refused rather than ignored; empty
// when every option given applies.
std::string inapplicableOption(const std::string &which, const ShowOptions &o) {
    const bool centre = which == "centre";
    if (!centre && (o.channel >= 0 || o.menu >= 0 || o.overflow))
        return "--channel, --menu and --overflow are for show centre";
    if (!o.node.empty() && which != "net" && which != "net-docked")
        return "--node is for the network page's tree: show net or net-docked";
    if (o.tab >= 0 && centre)
        return "--tab is for a window with tabs, not show centre";
    return {};
}

// A count or a time on the command line: digits only, so a typo is refused
// and not read as 0.
bool number(const std::string &name, const std::string &text, int &out, std::string &error) {
    const bool digits =
        !text.empty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        error = name + " needs a number, not \"" + text + "\"";
        return false;
    }
    out = std::atoi(text.c_str());
    return true;
}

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
        } else if (args[i] == "--channel" || args[i] == "--menu") {
            int &target = args[i] == "--channel" ? options.channel : options.menu;
            const std::string name = args[i];
            const std::string *v = value(name.c_str());
            if (!v || !number(name, *v, target, error))
                return false;
        } else if (args[i] == "--overflow") {
            options.overflow = true;
        } else if (args[i] == "--node") {
            const std::string *v = value("--node");
            if (!v)
                return false;
            options.node = *v;
        } else if (args[i] == "--tab") {
            const std::string *v = value("--tab");
            if (!v || !number("--tab", *v, options.tab, error))
                return false;
        } else if (args[i] == "--tab-keys") {
            const std::string *v = value("--tab-keys");
            if (!v || !number("--tab-keys", *v, options.tabKeys, error))
                return false;
        } else if (args[i] == "--close-after") {
            const std::string *v = value("--close-after");
            if (!v || !number("--close-after", *v, options.closeAfter, error))
                return false;
        } else {
            error = "unknown argument " + args[i];
            return false;
        }
    }
    return true;
}

// What a show command ends with: the parameter string a window handed back
// (the centre's; `params` null for the others) and the screenshot written,
// as text lines or, with --json, one document.
void printShown(CommandContext &context, const std::string *params, const std::string &screenshot) {
    if (context.json) {
        JsonWriter json(context.out);
        json.beginObject();
        if (params)
            json.key("params").value(*params);
        json.key("screenshot");
        if (screenshot.empty())
            json.null();
        else
            json.value(screenshot);
        json.endObject();
        return;
    }
    if (params)
        context.out << *params << '\n';
    if (!screenshot.empty())
        context.out << screenshot << '\n';
}

// In the format the file's suffix names (shot.bmp, shot.jpg), PNG when it
// names none that Qt writes.
bool writePicture(const QImage &image, const std::string &file) {
    const QString name = QString::fromStdString(file);
    const QByteArray suffix = QFileInfo(name).suffix().toLower().toLatin1();
    const bool known = QImageWriter::supportedImageFormats().contains(suffix);
    return image.save(name, known ? suffix.constData() : "PNG");
}

// The main window, with a top-level window of the module centred on it.
bool saveScreenshot(const std::string &file, QWidget *mainWindow, QWidget *dialog) {
    writeWidgetTreeIfAsked();
    QImage image = mainWindow->grab().toImage();
    if (dialog) {
        QPainter painter(&image);
        const QPixmap picture = dialog->grab();
        painter.drawPixmap((image.width() - picture.width()) / 2,
                           (image.height() - picture.height()) / 2, picture);
    }
    return writePicture(image, file);
}

// The main window with every other window of the process that shows (the
// centre, a dialog it opened, its popup list) where it stands over it.
bool saveScreenshotOfWindows(const std::string &file, QWidget *mainWindow) {
    writeWidgetTreeIfAsked();
    QImage image = mainWindow->grab().toImage();
    QPainter painter(&image);
    const QPoint origin = mainWindow->mapToGlobal(QPoint(0, 0));
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    auto draw = [&](QWidget *w) {
        painter.drawPixmap(w->geometry().topLeft() - origin, w->grab());
    };
    auto isShadow = [](QWidget *w) { return w->objectName() == QLatin1String("FormShadow"); };
    // Popups, tool tips and tool windows: the list menu's panel is a tool tip.
    auto floats = [](QWidget *w) { return (w->windowFlags() & Qt::Popup) == Qt::Popup; };
    // A window over its own shadow.
    auto drawWindow = [&](QWidget *w) {
        for (QWidget *shadow : windows)
            if (isShadow(shadow) && shadow->parentWidget() == w && shadow->isVisible())
                draw(shadow);
        draw(w);
    };
    QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *w : windows)
        if (w != mainWindow && w != modal && w->isVisible() && !floats(w))
            drawWindow(w);
    // The modal window over the others, the popups over it.
    if (modal)
        drawWindow(modal);
    for (QWidget *w : windows)
        if (w->isVisible() && floats(w) && !isShadow(w) && w != modal)
            draw(w);
    return writePicture(image, file);
}

// A left click in the middle of `at` on `widget`, as the user gives it.
void clickAt(QWidget *widget, const QPoint &at) {
    if (!widget)
        return;
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A click on the middle of item `index` of a bar of the centre, found as a
// screen reader finds it; false when the bar shows no such item.
bool clickItem(QWidget *bar, int index) {
    QAccessibleInterface *list = bar ? QAccessible::queryAccessibleInterface(bar) : nullptr;
    if (!list || index >= list->childCount())
        return false;
    QAccessibleInterface *item = list->child(index);
    if (!item || item->state().invisible || item->state().offscreen)
        return false;
    clickAt(bar, bar->mapFromGlobal(item->rect().center()));
    return true;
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
// click on it would; nothing for -1. A window without tabs, or a tab the
// window hides, cannot be clicked: false, and the window stays as it is.
bool showTab(QWidget *window, int index) {
    if (index < 0)
        return true;
    auto *tabs = window ? window->findChild<QTabWidget *>() : nullptr;
    if (!tabs)
        return false;
    if (index >= tabs->count() || !tabs->isTabVisible(index))
        return false;
    tabs->setCurrentIndex(index);
    return true;
}

// Tab pressed `count` times in the window, through its window as the
// keyboard's presses arrive: the focus moves and shows it has moved.
void pressTabKeys(QWidget *window, int count) {
    if (!window)
        return;
    if (count <= 0)
        return;
    // The keys go to the active window, as a keyboard's do.
    window->activateWindow();
    QApplication::processEvents();
    QObject *target = window->windowHandle() ? static_cast<QObject *>(window->windowHandle())
                                             : static_cast<QObject *>(window);
    for (int i = 0; i < count; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
    QApplication::processEvents();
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

// Runs `work` once, from the event loop running then (a modal window's own),
// when that loop next goes idle: what the windows queued has been handled.
void whenIdle(QObject *context, std::function<void()> work) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, context,
        [connection, context, work = std::move(work)] {
            QObject::disconnect(*connection);
            // Posted, so that it runs as an event of that loop and not inside
            // the dispatcher's own step.
            QMetaObject::invokeMethod(context, work, Qt::QueuedConnection);
        });
}

// The centre as ShowFrmParamConfigCenter opens it: modal, over the main
// window; what it hands back is printed. The channel strip's items are 101
// pixels apart after a 34-pixel margin, the left menu's 32 after 10.
int showCentre(CommandContext &context, const ShowOptions &options, void *entry,
               MainFrame *mainWindow) {
    std::vector<char> buffer(10240, '\0');
    const std::string params = paramset::platform::toCp936(options.params);
    std::copy_n(params.begin(), std::min(params.size(), buffer.size() - 1), buffer.begin());
    char *paramsRef = buffer.data();
    bool saved = true;
    bool shot = false;
    std::string missing; // a channel or menu to click that the centre does not show
    auto takeShot = [&] {
        if (!shot && !options.screenshot.empty())
            saved = saveScreenshotOfWindows(options.screenshot, mainWindow);
        shot = true;
    };
    const bool unattended = offScreen() || options.closeAfter >= 0;
    // The centre and a window a click opens are shown until they are drawn,
    // or for --close-after.
    auto settle = [&] {
        if (options.closeAfter > 0)
            waitFor(options.closeAfter);
        else
            waitUntilIdle();
    };
    // A click may open a modal window (a menu whose function is a dialog)
    // that runs inside the click: unattended, once its loop is idle it is
    // photographed and closed, so that the click, and the command, come to
    // an end.
    QPointer<QWidget> centreWindow;
    bool closing = false;
    QObject watcher; // destroyed first: its connections end before what they use
    if (unattended)
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &watcher, [&] {
                             QWidget *modal = QApplication::activeModalWidget();
                             if (closing || !centreWindow || !modal || modal == centreWindow)
                                 return;
                             closing = true;
                             QPointer<QWidget> opened = modal;
                             QMetaObject::invokeMethod(
                                 &watcher,
                                 [&, opened] {
                                     settle();
                                     takeShot();
                                     if (opened)
                                         opened->close();
                                     closing = false;
                                 },
                                 Qt::QueuedConnection);
                         });
    // The first step of the centre's own loop: it is built and shown.
    QTimer::singleShot(0, [&] {
        QWidget *centre = QApplication::activeModalWidget();
        centreWindow = centre;
        settle();
        if (centre && options.channel >= 0 &&
            !clickItem(centre->findChild<QWidget *>(QStringLiteral("TopMenuList")),
                       options.channel))
            missing = "no channel " + std::to_string(options.channel) + " to click";
        if (centre && missing.empty() && options.menu >= 0 &&
            !clickItem(centre->findChild<QWidget *>(QStringLiteral("menubarLeft")), options.menu))
            missing = "no menu " + std::to_string(options.menu) + " to click";
        pressTabKeys(centre, options.tabKeys);
        auto finish = [&, centre] {
            if (missing.empty())
                takeShot();
            if (unattended) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible() && (w->windowFlags() & Qt::Popup) == Qt::Popup)
                        w->close();
                if (centre)
                    centre->close();
            }
        };
        auto *more =
            centre ? centre->findChild<QAbstractButton *>(QStringLiteral("btnMore")) : nullptr;
        if (options.overflow && more && more->isVisible()) {
            // The list runs its own loop until it closes: the shot comes from
            // inside, once that loop has drawn it.
            whenIdle(&watcher, finish);
            more->click();
        } else {
            waitUntilIdle();
            finish();
        }
    });
    drawHostTitleIfHeapAsked(*mainWindow);
    reportHeapInUseIfAsked("before");
    reinterpret_cast<HostedExport>(entry)(GetAppHandle(), mainWindow, &paramsRef);
    reportHeapInUseIfAsked("after");
    if (!missing.empty())
        return showUsage(context, missing);
    if (!saved)
        return failShow(context, "cannot write the screenshot " + options.screenshot,
                        cli::kExitWriteFailed);
    const std::string handedBack = paramset::platform::fromCp936(buffer.data());
    noteIfUnseen(context, "centre", options);
    printShown(context, &handedBack, options.screenshot);
    return 0;
}

int show(CommandContext &context) {
    if (context.args.empty())
        return showUsage(context, "show needs a window: db, runparam, runparam-center, cert, "
                                  "net, net-docked, net-dialog, net-dialog-docked or centre");
    const std::string which = context.args[0];
    ShowOptions options;
    std::string error;
    if (!parse(context, options, error))
        return showUsage(context, error);
    if (const std::string refused = inapplicableOption(which, options); !refused.empty())
        return showUsage(context, refused);
    const char *exportName = which == "centre"              ? "ShowFrmParamConfigCenter"
                             : which == "db"                ? "ShowFrmDBConfig"
                             : which == "runparam"          ? "ShowFrmSysRunParam"
                             : which == "runparam-center"   ? "ShowFrmSysRunParamCenter"
                             : which == "cert"              ? "ShowFrmCertConfig"
                             : which == "net"               ? "ShowFrmNetConfig"
                             : which == "net-docked"        ? "ShowFrmNetConfigEx"
                             : which == "net-dialog"        ? "ShowFrmNetConfigNew"
                             : which == "net-dialog-docked" ? "ShowFrmNetConfigNewEx"
                                                            : nullptr;
    if (!exportName)
        return showUsage(context, "unknown window " + which);
    void *entry = moduleExport(exportName, error);
    if (!entry)
        return failShow(context, error);

    // The network page (the centre hosts it too) shows the business servers
    // the host loaded at start-up.
    if (which == "net" || which == "net-docked" || which == "centre")
        if (!loadCommunications(error))
            return failShow(context, error);

    auto *mainWindow = static_cast<MainFrame *>(hostMainWindow());
    mainWindow->show();
    if (which == "centre")
        return showCentre(context, options, entry, mainWindow);
    const uintptr_t app = GetAppHandle();
    std::string params = paramset::platform::toCp936(options.params);
    char *paramsRef = params.data();
    bool saved = true;
    bool tabShown = true;
    const bool unattended = offScreen() || options.closeAfter >= 0;

    if (which == "db" || which == "net-dialog") {
        // The dialog is modal: the shot and the close happen inside its run.
        QTimer::singleShot(0, [&] {
            // The user may close it while it is waited on.
            QPointer<QWidget> dialog = QApplication::activeModalWidget();
            if (!showTab(dialog, options.tab)) {
                tabShown = false;
                if (dialog)
                    dialog->close();
                return;
            }
            pressTabKeys(dialog, options.tabKeys);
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
        if (!tabShown)
            return showUsage(context, "no tab " + std::to_string(options.tab) + " to show");
    } else {
        if (which == "runparam-center" || which == "net-docked" || which == "net-dialog-docked")
            reinterpret_cast<DockedExport>(entry)(app, mainWindow->pageArea(), 0, 0, 0, 0, 0, 0, 0);
        else
            reinterpret_cast<HostedExport>(entry)(app, nullptr, &paramsRef);
        if (!options.node.empty() && !selectNode(mainWindow, options.node))
            return showUsage(context, "no tree node " + options.node);
        if (!showTab(mainWindow->pageArea(), options.tab))
            return showUsage(context, "no tab " + std::to_string(options.tab) + " to show");
        pressTabKeys(mainWindow, options.tabKeys);
        waitUntilIdle();
        if (!options.screenshot.empty())
            saved = saveScreenshot(options.screenshot, mainWindow, nullptr);
        if (options.closeAfter > 0)
            waitFor(options.closeAfter);
        else if (!unattended)
            QApplication::exec();
    }
    if (!saved)
        return failShow(context, "cannot write the screenshot " + options.screenshot,
                        cli::kExitWriteFailed);
    noteIfUnseen(context, which, options);
    printShown(context, nullptr, options.screenshot);
    return 0;
}

PARAMHOST_COMMAND("show",
                  "db|runparam|runparam-center|cert|net|net-docked|net-dialog|"
                  "net-dialog-docked|centre [--params S] [--node TEXT] [--tab N] [--tab-keys N] "
                  "[--screenshot FILE] [--close-after MS] [--channel N] [--menu N] "
                  "[--overflow]",
                  "open a window of the module in the host main window (centre: the parameter "
                  "centre, printing the parameter string it returns; --channel, --menu and "
                  "--overflow click the Nth channel, the Nth menu, the overflow button first)",
                  show, true,
                  "windows:\n"
                  "  db, net-dialog          the database and the network dialogs, modal\n"
                  "  runparam, cert, net     run parameters, certificates, network settings, as\n"
                  "                          pages in the host main window\n"
                  "  runparam-center, net-docked, net-dialog-docked\n"
                  "                          the same, docked into the main window's page area\n"
                  "  centre                  the parameter centre, modal\n"
                  "\n"
                  "options:\n"
                  "  --params S        the parameter string handed to the export (centre:\n"
                  "                    \"ConfigFuncCode=CODE\" opens that function alone)\n"
                  "  --node TEXT       select that node of the network page's tree first\n"
                  "  --tab N           bring tab N (from 0) of the window forward first (a\n"
                  "                    tab the window hides is an error)\n"
                  "  --tab-keys N      press Tab N times in the window before the shot, as\n"
                  "                    the keyboard does: the focus and its frame show\n"
                  "  --channel N, --menu N, --overflow\n"
                  "                    centre: click the Nth channel (from 0), the Nth left menu,\n"
                  "                    the overflow button\n"
                  "  --screenshot FILE write a PNG of the host main window with the window in it\n"
                  "  --close-after MS  close the window after MS milliseconds\n"
                  "\n"
                  "Without a display (none in DISPLAY or WAYLAND_DISPLAY that can be opened,\n"
                  "or QT_QPA_PLATFORM=offscreen) the window is rendered off screen, the\n"
                  "screenshot written and the command ends; a dialog that a click opens is\n"
                  "in the screenshot and closed.\n");

// paramhost without a command: the whole module, the parameter centre, over
// the host main window; with no display, how to see the windows, and then
// what the host does at start-up.
int start(CommandContext &context) {
    if (displayAvailable() && !context.json) {
        context.args = {"centre"};
        return show(context);
    }
    if (displayAvailable())
        context.err << "paramhost: --json gives what init prints, so no window is shown; without "
                       "--json paramhost opens the parameter centre. Running init.\n";
    else
        context.err << "paramhost: " << displayProblem()
                    << ", so no window is shown. To see the windows, run under a display (for "
                       "example: xvfb-run paramhost, from the package xvfb), or write a picture of "
                       "one: paramhost show centre --screenshot centre.png. Running init.\n";
    for (const Command &command : cli::commandRegistry())
        if (command.name == "init")
            return command.run(context);
    return fail(context, "no init command");
}

// main builds the toolkit for it only when a display can be opened.
PARAMHOST_COMMAND("start", "",
                  "with a display, the parameter centre over the host main window; without "
                  "one, says how to see the windows and runs init",
                  start, false);

} // namespace

} // namespace paramhost
