// paramhost: the reference host program. It opens an installation in
// libtessel and runs one command; the commands reach the settings module
// only through its exports. The QApplication and the host main window exist
// only for the commands that open windows: the others start as fast as a
// program without the toolkit.
#include "commands.h"
#include "display.h"
#include "hostwindow.h"
#include "mainframe.h"
#include "presenter.h"
#include "qtmessages.h"
#include "restart.h"

#include <tessel_control.h>

#include <QApplication>
#include <QWidget>

namespace paramhost {

namespace {

const cli::Program kProgram{"paramhost", "start"};

int runWithWindows(int argc, char **argv, const Command &command, CommandContext &context) {
    chooseQtPlatform();
    quietPlatformMessages();
    QApplication app(argc, argv);
    MainFrame mainWindow;
    mainWindow.install();
    installMessagePresenter();
    installRestart();
    // The installation closes before the windows it might refer to.
    const int code = cli::runInInstallation(kProgram, command, context);
    TesselSetMessagePresenter(nullptr);
    TesselSetRestartHook(nullptr);
    return code;
}

} // namespace

} // namespace paramhost

int main(int argc, char **argv) {
    using namespace paramhost;
    return cli::runProgram(kProgram, argc, argv,
                           [&](const Command &command, CommandContext &context) {
                               // Without a command, windows only where they can be seen.
                               const bool started = command.name == kProgram.defaultCommand &&
                                                    !context.json && displayAvailable();
                               if (command.opensWindows || started)
                                   return runWithWindows(argc, argv, command, context);
                               return cli::runInInstallation(kProgram, command, context);
                           });
}
