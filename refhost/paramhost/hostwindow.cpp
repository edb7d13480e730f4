/*
 * Remembers the host's main window without owning it: the pointer reads as null once the widget is
 * destroyed or before one is set.
 */
#include "hostwindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace paramhost {

namespace {
QPointer<QWidget> &window() {
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}
} // namespace

QWidget *hostMainWindow() { return window().data(); }

void setHostMainWindow(QWidget *w) { window() = w; }

bool offScreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

} // namespace paramhost
