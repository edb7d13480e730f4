/*
 * Carries a message to a Qt object as an event on the sender's stack and returns the number the
 * receiver leaves in it. Both send functions build the event and pass it to deliver, which picks
 * the route by the target's thread; the receiver unpacks it with asWindowMessage.
 */
#include "windowmessages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QWidget>

namespace paramset::platform {

namespace {

intptr_t deliver(QObject *target, WindowMessageEvent &event) {
    if (!target)
        return 0;
    // Blocking delivery to one's own thread would deadlock, hence the direct call. Across threads
    // the wait also keeps the event alive, as the lambda holds just its address.
    if (target->thread() == QThread::currentThread()) {
        QCoreApplication::sendEvent(target, &event);
    } else {
        // As the system's SendMessage: the window's thread handles it while
        // this one waits.
        QMetaObject::invokeMethod(
            target, [target, &event] { QCoreApplication::sendEvent(target, &event); },
            Qt::BlockingQueuedConnection);
    }
    // Stays 0 when no receiver sets it.
    return event.result;
}

} // namespace

WindowMessageEvent *asWindowMessage(QEvent *event) {
    // The cast below rests on this number alone, so no other event class may use it.
    if (!event || event->type() != static_cast<QEvent::Type>(kWindowMessageEventType))
        return nullptr;
    return static_cast<WindowMessageEvent *>(event);
}

WindowHandle windowHandle(QWidget *window) {
    // winId() creates the native window if the widget has none yet.
    return window ? static_cast<WindowHandle>(window->winId()) : 0;
}

QWidget *findWindow(WindowHandle handle) {
    return handle ? QWidget::find(static_cast<WId>(handle)) : nullptr;
}

bool isMainThread() {
    QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

intptr_t sendMessage(QObject *target, uint32_t message, intptr_t wParam, intptr_t lParam) {
    WindowMessageEvent event(message, wParam, lParam);
    return deliver(target, event);
}

intptr_t sendCopyData(QObject *target, WindowHandle sender, uint32_t code,
                      const QByteArray &bytes) {
    WindowMessageEvent event(WM_COPYDATA, static_cast<intptr_t>(sender), 0);
    event.copyCode = code;
    event.copyData = bytes;
    return deliver(target, event);
}

} // namespace paramset::platform
