/*
 * Keeps a see-through, input-free window of soft rings round a dialog. attach() puts an event
 * filter on the dialog, activate() places and shows the shadow, and from then on the filter moves,
 * resizes or hides it with the dialog. The filter does not react to the dialog being shown, so
 * activate() has to be called again after a hide. Painting copies a cached picture that
 * drawPicture() renews when needed.
 */
#include "formshadow.h"

#include "platform/compositor.h"

#include <QEvent>
#include <QPainter>

namespace paramset::controlkit {

TFormShadow::TFormShadow(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("FormShadow"));
}

// Moves the filter from the old dialog to the new one; null just detaches.
void TFormShadow::attach(QWidget *dialog) {
    if (dialog_)
        dialog_->removeEventFilter(this);
    dialog_ = dialog;
    if (dialog_)
        dialog_->installEventFilter(this);
}

bool TFormShadow::wanted() const {
    return dialog_ && dialog_->isWindow() && platform::desktopComposesWindows();
}

void TFormShadow::activate() {
    if (!wanted()) {
        hide();
        return;
    }
    follow();
    show();
    // The shadow was shown last and could cover the dialog, so the dialog goes back on top.
    // wanted() has already ruled out a null dialog_.
    dialog_->raise();
}

// The shadow is a window: its place is on the screen, wherever the dialog's
// parent puts the dialog.
void TFormShadow::follow() {
    if (!dialog_)
        return;
    const QRect frame = dialog_->isWindow()
                            ? dialog_->frameGeometry()
                            : QRect(dialog_->mapToGlobal(QPoint(0, 0)), dialog_->size());
    // Grows the frame by kSpread on each side: a 400 x 300 dialog gets a 416 x 316 shadow.
    setGeometry(frame.adjusted(-kSpread, -kSpread, kSpread, kSpread));
}

bool TFormShadow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == dialog_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: follow(); break;
        case QEvent::Hide: hide(); break;
        default: break;
        }
    }
    // The event is passed on to the base class, so the dialog still handles its own moves and
    // hides.
    return QWidget::eventFilter(watched, event);
}

// Rings of falling opacity around the dialog's rectangle, drawn once for a
// size: antialiased rounded rings cost far more than copying them.
void TFormShadow::drawPicture() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // Both size and ratio must match: a move to a screen of another scale needs a new picture too.
    if (picture_.size() == pixels && picture_.devicePixelRatio() == ratio)
        return;
    picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(kSpread, kSpread, -kSpread, -kSpread);
    for (int i = 0; i < kSpread; ++i) {
        // Ring i lies i pixels outside the dialog, with corner radius i. Its alpha falls from 40
        // at i = 0 to 40 * 1 / 8 = 5 at i = 7.
        const int alpha = 40 * (kSpread - i) / kSpread;
        painter.setPen(QPen(QColor(0, 0, 0, alpha), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner.adjusted(-i, -i, i, i), i, i);
    }
}

void TFormShadow::paintEvent(QPaintEvent *) {
    drawPicture();
    QPainter painter(this);
    // Source mode replaces the window's pixels, alpha included, instead of blending the rings over
    // what was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture_);
}

} // namespace paramset::controlkit
