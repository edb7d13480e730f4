// The C host's window system: its Qt application, the host main window of
// paramhost and a container for docked windows.
#include "chostwindows.h"

#include "mainframe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

// The window system's entry point for key input, which QTest uses too.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers mods, const QString &text = QString(),
                                    bool autorep = false, ushort count = 1);

namespace {

// QApplication takes argc by reference and goes on using it and argv as long as it lives, so both
// sit at namespace scope and not inside chost_windows_open.
int argc = 1;
char programName[] = "chost";
char *argv[] = {programName, nullptr};
QApplication *application = nullptr;
paramhost::MainFrame *mainFrame = nullptr;
QWidget *container = nullptr;
QByteArray lastModal;

} // namespace

extern "C" {

int chost_windows_open(void) {
    application = new QApplication(argc, argv);
    mainFrame = new paramhost::MainFrame;
    mainFrame->install();
    mainFrame->resize(800, 600);
    mainFrame->show();
    container = new QWidget;
    container->resize(640, 480);
    container->show();
    return 1;
}

uintptr_t chost_main_window(void) { return static_cast<uintptr_t>(mainFrame->winId()); }

void *chost_container(void) { return container; }

// Matches are freed with deleteLater because deleting a widget at once also deletes its children,
// and a child may come later in the list being walked.
int chost_take_windows(const char *name) {
    int shown = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(name)) {
            shown += !widget->isHidden();
            widget->deleteLater();
        }
    // The host runs no event loop between its calls, so the deletions are carried out here;
    // otherwise the next call would find the same widgets again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

// Call this before the export that opens the dialog: the timer fires inside the event loop the
// dialog runs while the export is blocked.
void chost_close_modal_soon(int limitMs) {
    lastModal.clear();
    auto *timer = new QTimer(application);
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, limitMs] {
        QWidget *modal = QApplication::activeModalWidget();
        // A widget has no window handle until its native window exists; until then the next tick,
        // 20 ms later, tries again.
        if (modal && modal->windowHandle()) {
            lastModal = modal->objectName().toUtf8();
            QWindow *window = modal->windowHandle();
            const QString escape(QChar(0x1b));
            qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, escape);
            qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, escape);
        } else if (clock->elapsed() < limitMs) {
            return;
        }
        // The timer is still sending its signal here, so it is stopped and deleted later, not on
        // the spot.
        timer->stop();
        timer->deleteLater();
        delete clock;
    });
    timer->start();
}

const char *chost_last_modal(void) { return lastModal.constData(); }

void chost_windows_close(void) {
    // Widgets must go before the QApplication they depend on.
    delete container;
    delete mainFrame;
    delete application;
    container = nullptr;
    mainFrame = nullptr;
    application = nullptr;
}

} // extern "C"
