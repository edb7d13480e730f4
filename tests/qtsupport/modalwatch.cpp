#include "modalwatch.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace qtsupport {

namespace {

struct Watch {
    QTimer timer;
    QPointer<QWidget> seen;
    QElapsedTimer since;
    std::chrono::milliseconds limit = kModalLimit;
};

Watch *watch = nullptr;

QString describe(const QWidget *modal) {
    return QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" \"") +
           modal->windowTitle() + QStringLiteral("\"");
}

// A frame may refuse to close (it asks first): its modal run ends anyway.
void forceClose(QWidget *modal) {
    const QPointer<QWidget> alive(modal);
    modal->close();
    if (!alive || !alive->isVisible())
        return;
    if (auto *dialog = qobject_cast<QDialog *>(alive.data()))
        dialog->done(QDialog::Rejected);
    else
        alive->hide();
}

void check() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        watch->seen.clear();
        return;
    }
    if (modal != watch->seen) {
        watch->seen = modal;
        watch->since.start();
    }
    if (watch->since.elapsed() < watch->limit.count())
        return;
    ADD_FAILURE() << "a modal window stayed open: " << describe(modal).toStdString()
                  << " (closed by the test's watch)";
    watch->seen.clear();
    forceClose(modal);
}

} // namespace

void watchModalWindows() {
    if (watch)
        return;
    watch = new Watch;
    watch->timer.setInterval(100);
    QObject::connect(&watch->timer, &QTimer::timeout, &watch->timer, [] { check(); });
    watch->timer.start();
}

void stopWatchingModalWindows() {
    delete watch;
    watch = nullptr;
}

NoModalWindowExpected::NoModalWindowExpected() : previous_(watch ? watch->limit : kModalLimit) {
    if (watch)
        watch->limit = std::chrono::milliseconds(0);
}

NoModalWindowExpected::~NoModalWindowExpected() {
    if (watch)
        watch->limit = previous_;
}

QString closeLeftoverModal() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return {};
    const QString name = describe(modal);
    forceClose(modal);
    return name;
}

} // namespace qtsupport
