/*
 * Draws a soft shadow as a separate translucent window that lies under a dialog and takes neither
 * input nor focus. attach puts an event filter on the dialog, so its moves and resizes re-fit the
 * shadow and its hiding hides it. Showing the dialog again does not bring the shadow back; that
 * takes a call to activate.
 */
#include "formshadow.h"

#include <QEvent>
#include <QPainter>

namespace paramset::dialogs {

TFormShadow::TFormShadow(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("FormShadow"));
}

void TFormShadow::attach(QWidget *dialog) {
    if (dialog_)
        dialog_->removeEventFilter(this);
    dialog_ = dialog;
    if (dialog_)
        dialog_->installEventFilter(this);
}

void TFormShadow::activate() {
    if (!dialog_)
        return;
    follow();
    show();
    // Showing the shadow can put it over the dialog, so the dialog is raised last.
    dialog_->raise();
}

void TFormShadow::follow() {
    if (dialog_)
        setGeometry(dialog_->frameGeometry().adjusted(-kSpread, -kSpread, kSpread, kSpread));
}

bool TFormShadow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == dialog_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Rings of falling opacity around the dialog's rectangle.
void TFormShadow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(kSpread, kSpread, -kSpread, -kSpread);
    for (int i = 0; i < kSpread; ++i) {
        // Alpha falls from 40 at the dialog's edge (i = 0) through 20 at i = 4 to 5 on the
        // outermost ring, i = 7.
        const int alpha = 40 * (kSpread - i) / kSpread;
        painter.setPen(QPen(QColor(0, 0, 0, alpha), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner.adjusted(-i, -i, i, i), i, i);
    }
}

} // namespace paramset::dialogs
