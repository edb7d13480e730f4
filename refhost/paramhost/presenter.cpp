// A box with a queued answer is still shown, and closed with that answer as
// soon as its event loop runs. Off screen nobody can answer a box: it is
// printed, and without a queued answer it is answered no rather than
// waiting for ever.
#include "presenter.h"

#include "hostwindow.h"

#include <tessel_control.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <cstdio>

namespace paramhost {

namespace {

int32_t TESSEL_CALL presentMessage(const char *text, int32_t /*kind*/, int32_t confirm,
                                   int32_t queuedAnswer) {
    if (offScreen()) {
        std::fprintf(stderr, "[消息] %s\n", text ? text : "");
        if (queuedAnswer < 0)
            return 0;
    }
    QMessageBox box(
        confirm ? QMessageBox::Question : QMessageBox::Information,
        QString::fromUtf8(confirm ? "确认" : "提示"), QString::fromUtf8(text ? text : ""),
        confirm ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, hostMainWindow());
    if (queuedAnswer >= 0) {
        const QMessageBox::StandardButton answer = !confirm       ? QMessageBox::Ok
                                                   : queuedAnswer ? QMessageBox::Yes
                                                                  : QMessageBox::No;
        QTimer::singleShot(0, &box, [&box, answer] {
            if (QAbstractButton *button = box.button(answer))
                button->click();
        });
    }
    return box.exec() == QMessageBox::Yes ? 1 : 0;
}

} // namespace

void installMessagePresenter() { TesselSetMessagePresenter(presentMessage); }

} // namespace paramhost
