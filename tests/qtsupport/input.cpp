/*
 * Builds Qt key, mouse and wheel events and delivers them with QApplication::sendEvent, which
 * returns after the handlers have run, so a test can check the result at once. The mouse helpers
 * go through sendMouse, which derives the global position from the widget's own. Events live on
 * the stack because sendEvent does not take ownership.
 */
#include "input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace qtsupport {

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void pressKey(QWidget *widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void mouseMove(QWidget *widget, QPoint at) {
    sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton);
}

void mousePress(QWidget *widget, QPoint at) {
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
}

void mouseRelease(QWidget *widget, QPoint at) {
    // The buttons argument is the state after the event: the left button is already up, though
    // sendMouse still names it as the cause.
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void click(QWidget *widget, QPoint at) {
    mousePress(widget, at);
    mouseRelease(widget, at);
}

void doubleClick(QWidget *widget, QPoint at) {
    sendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
}

void wheel(QWidget *widget, QPoint at, int delta) {
    // delta is the vertical angle in eighths of a degree, so 120 is one notch of a common wheel.
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace qtsupport
