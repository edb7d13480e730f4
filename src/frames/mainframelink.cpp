/*
 * Finds the host's main window and sends messages to it. SendToMainFrame and RunOnMainThread go
 * through CallMainFrame, which does the lookup and the send on the application's thread and blocks
 * for the answer. CopyDataToMainFrame looks the window up directly, so it belongs on the main
 * thread.
 */
#include "mainframelink.h"

#include <tessel_messages.h>

#include "host/hostlib.h"
#include "platform/windowmessages.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace paramset::frames {

QWidget *mainFrameWindow() {
    if (QWidget *window = platform::findWindow(host::GetMainFrameHandle()))
        return window;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("Tfrm_MainFrame"))
            return window;
    return nullptr;
}

void SendToMainFrame(uint32_t message) { CallMainFrame(message, 0, 0); }

intptr_t CallMainFrame(uint32_t message, intptr_t wParam, intptr_t lParam) {
    auto call = [=]() -> intptr_t {
        QWidget *window = mainFrameWindow();
        return window ? platform::sendMessage(window, message, wParam, lParam) : -1;
    };
    if (platform::isMainThread())
        return call();
    // Widgets are looked up on their own thread; this one waits for the answer.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return -1;
    intptr_t result = -1;
    // The lambda may write to a local by reference because this connection type returns only after
    // it has run. Used on the application's own thread it would deadlock, hence the direct call
    // above.
    QMetaObject::invokeMethod(
        app, [&] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}

void CopyDataToMainFrame(uint32_t code, const std::string &text) {
    QWidget *window = mainFrameWindow();
    if (!window)
        return;
    // Copied by length, so zero bytes inside the text travel too; "abc" is sent as 4 bytes.
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    bytes.append('\0');
    platform::sendCopyData(window, host::GetAppHandle(), code, bytes);
}

intptr_t RunOnMainThread(MainThreadCallback callback, void *argument) {
    // A callback that returns -1 looks the same as a missing main window; a caller that must tell
    // them apart needs its own flag, as Handoff::ran is.
    return CallMainFrame(WM_RUNINMAINTHREAD, reinterpret_cast<intptr_t>(callback),
                         reinterpret_cast<intptr_t>(argument));
}

EMainThreadRequired::EMainThreadRequired()
    : std::runtime_error("窗口只能在主线程中创建、显示和释放，而宿主没有可以转交的主窗口") {}

} // namespace paramset::frames
