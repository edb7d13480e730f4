// windowmessages.h: window messages between the module's windows and the
// host's main window, on Qt. A message is one custom event carrying a
// number, two parameters and a result; copy-data is the same event with a
// code and a byte block. A window handle is QWidget::winId().
#pragma once

#include <QByteArray>
#include <QEvent>

#include <cstdint>

class QObject;
class QWidget;

namespace paramset::platform {

using WindowHandle = std::uintptr_t;

// The system messages the frames send besides their own.
constexpr uint32_t WM_COPYDATA = 0x004A;
constexpr uint32_t WM_NCACTIVATE = 0x0086;

// The one event type, fixed so that the host program and the module (two
// copies of this code in one process) agree on it.
constexpr int kWindowMessageEventType = QEvent::User + 0x0510;

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(uint32_t number, intptr_t first, intptr_t second)
        : QEvent(static_cast<QEvent::Type>(kWindowMessageEventType)), message(number),
          wParam(first), lParam(second) {}

    uint32_t message;
    intptr_t wParam;
    intptr_t lParam;
    intptr_t result = 0;
    // WM_COPYDATA only: the record's code and bytes (the text and its zero).
    uint32_t copyCode = 0;
    QByteArray copyData;
};

// The event as a window message, or nullptr for any other event.
WindowMessageEvent *asWindowMessage(QEvent *event);

WindowHandle windowHandle(QWidget *window);
// nullptr when no widget has that handle.
QWidget *findWindow(WindowHandle handle);

bool isMainThread();

// Delivers the message and returns the window's result. On the window's own
// thread the event is sent directly; from another thread the caller blocks
// until the window's thread has handled it, and never touches the widget.
intptr_t sendMessage(QObject *target, uint32_t message, intptr_t wParam, intptr_t lParam);
// WM_COPYDATA with the sender's handle as first parameter.
intptr_t sendCopyData(QObject *target, WindowHandle sender, uint32_t code, const QByteArray &bytes);

} // namespace paramset::platform
