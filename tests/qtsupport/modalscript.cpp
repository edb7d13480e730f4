#include "modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

// The window system's entry points that QTest itself uses; called directly
// because QTest's wrappers process events afterwards, which would run the
// script's next step in the middle of this one.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers mods, const QString &text = QString(),
                                    bool autorep = false, ushort count = 1);

namespace qtsupport {

namespace {

// Far enough apart that no two clicks make a double click.
int nextTimestamp() {
    static int timestamp = 0;
    timestamp += 1000;
    return timestamp;
}

QWindow *windowOf(QWidget *widget) {
    QWidget *top = widget->window();
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}

QPoint inWindow(QWidget *widget, QPoint at) {
    return widget->isWindow() ? at : widget->mapTo(widget->window(), at);
}

void mouse(QWidget *widget, QPoint at, QEvent::Type type, Qt::MouseButtons state,
           Qt::MouseButton button) {
    QWindow *window = windowOf(widget);
    const QPoint local = inWindow(widget, at);
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), state, button, type,
                        Qt::NoModifier, nextTimestamp());
}

struct RunState {
    bool finished = false;
    bool aborted = false;
    size_t next = 0;
    std::string current;
};

} // namespace

ModalScript &ModalScript::then(std::string what, Step step) {
    steps_.push_back({std::move(what), std::move(step)});
    return *this;
}

void ModalScript::run(const std::function<void()> &execModal, std::chrono::milliseconds limit) {
    auto state = std::make_shared<RunState>();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [state, limit] {
        ADD_FAILURE() << "the script stalled at \"" << state->current << "\" (over "
                      << limit.count() << " ms)";
        state->aborted = true;
        closeEverything();
    });
    std::function<void()> runNext;
    runNext = [this, state, &runNext] {
        if (state->finished || state->aborted)
            return;
        if (state->next >= steps_.size()) {
            if (QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the window was still open after the last step";
                closeEverything();
            }
            return;
        }
        const Entry &entry = steps_[state->next++];
        state->current = entry.what;
        // Due at the next pass of whichever loop runs: the one this step may
        // open, or the modal one when it returns.
        QTimer::singleShot(0, qApp, [state, &runNext] {
            if (!state->finished)
                runNext();
        });
        SCOPED_TRACE(entry.what);
        entry.step();
        if (::testing::Test::HasFatalFailure()) {
            state->aborted = true;
            closeEverything();
        }
    };
    watchdog.start(limit);
    // The window manager activates a window that opens: keys go to its
    // focused control.
    QTimer::singleShot(0, qApp, [state, &runNext] {
        if (state->finished)
            return;
        if (QWidget *modal = QApplication::activeModalWidget(); modal && !modal->isActiveWindow()) {
            modal->activateWindow();
            QTimer::singleShot(0, qApp, [state, &runNext] {
                if (!state->finished)
                    runNext();
            });
            return;
        }
        runNext();
    });
    execModal();
    state->finished = true;
    watchdog.stop();
    if (!state->aborted && state->next < steps_.size())
        ADD_FAILURE() << "the window closed before \"" << steps_[state->next].what << "\"";
    if (QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a modal window outlived the script";
        closeEverything();
    }
}

void systemMove(QWidget *widget, QPoint at) {
    mouse(widget, at, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
}

void systemClick(QWidget *widget, QPoint at) {
    const QPointer<QWidget> alive(widget);
    systemMove(widget, at);
    if (!alive)
        return;
    QWindow *window = windowOf(widget);
    const QPoint local = inWindow(widget, at);
    // The release goes to the same window even if the press closed or moved
    // the widget: a user's button comes up where it went down.
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, nextTimestamp());
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, nextTimestamp());
}

void systemWheel(QWidget *widget, QPoint at, int delta) {
    // No wheel entry point is exported: the event goes to the window, which
    // finds the widget under the point itself.
    QWindow *window = windowOf(widget);
    const QPoint local = inWindow(widget, at);
    QWheelEvent event(QPointF(local), QPointF(window->mapToGlobal(local)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
}

void systemKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    const QPointer<QWindow> window = windowOf(widget);
    QString text;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        text = QChar(u'a' + (key - Qt::Key_A));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        text = QChar(u'0' + (key - Qt::Key_0));
    else if (key == Qt::Key_Space)
        text = QStringLiteral(" ");
    else if (key == Qt::Key_Return)
        text = QStringLiteral("\r");
    else if (key == Qt::Key_Escape)
        text = QChar(0x1b);
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text);
    if (window)
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text);
}

void closeEverything() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && (type == Qt::ToolTip || type == Qt::Popup))
            w->hide();
    }
    for (int guard = 0; guard < 20; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->hide();
    }
}

} // namespace qtsupport
