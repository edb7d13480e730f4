// listmenutest.cpp: the shared parts of the list menu tests.
#include "listmenutest.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace listmenutest {

QApplication &application() {
    static int argc = 1;
    static char name[] = "test_listmenu";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics go first at exit.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void mouseMove(QWidget *widget, QPoint at) { sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton); }
void mousePress(QWidget *widget, QPoint at) { sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton); }
void mouseRelease(QWidget *widget, QPoint at) { sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton); }

void click(QWidget *widget, QPoint at) {
    mousePress(widget, at);
    mouseRelease(widget, at);
}

void wheel(QWidget *widget, QPoint at, int delta) {
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

bool whileOpen(paramset::listmenu::TVelmoraPopupMenu &menu, QPoint globalPoint,
               const std::function<void()> &inside) {
    bool timedOut = false;
    QTimer::singleShot(0, &menu, inside);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        menu.ClosePopup();
    });
    guard.start(2000);
    menu.Popup(globalPoint);
    return !timedOut;
}

void addItems(paramset::listmenu::TVelmoraMenus &menus, int count) {
    for (int i = 0; i < count; ++i)
        menus.Add()->SetCaption(QString::number(i));
}

} // namespace listmenutest

namespace {

// Widgets need the application before any test fixture makes one.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { listmenutest::application(); }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
