/*
 * Paints an optional flat fill, the frame and then an optional picture; the setters store what
 * paintEvent reads and ask for a repaint.
 */
#include "kavopanel.h"

#include "flatstyle.h"

#include <QPaintEvent>
#include <QPainter>

namespace paramset::dialogs {

TKavoPanel::TKavoPanel(QWidget *parent) : QFrame(parent) {}

bool TKavoPanel::loadBackground(const QString &file) {
    QImage picture;
    // A file that cannot be read leaves the current picture in place.
    if (!picture.load(file))
        return false;
    setBackground(picture);
    return true;
}

void TKavoPanel::setBackground(const QImage &picture) {
    // In the raster engine's own format, so that no paint converts it.
    background_ = picture.convertToFormat(picture.hasAlphaChannel()
                                              ? QImage::Format_ARGB32_Premultiplied
                                              : QImage::Format_RGB32);
    update();
}

void TKavoPanel::setFillsBackground(bool fills) {
    fills_ = fills;
    // It covers itself: what lies below needs no paint.
    setAttribute(Qt::WA_OpaquePaintEvent, fills);
    update();
}

void TKavoPanel::setStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

void TKavoPanel::paintEvent(QPaintEvent *event) {
    if (fills_) {
        // This painter must end with the block, as QFrame::paintEvent opens its own on the same
        // widget.
        QPainter painter(this);
        fillInBands(&painter, event->region(), palette().window());
    }
    QFrame::paintEvent(event);
    if (background_.isNull())
        return;
    QPainter painter(this);
    // Without stretching, the picture keeps its own size at the top left corner.
    drawImageInBands(&painter, stretch_ ? rect() : QRect(QPoint(0, 0), background_.size()),
                     background_, event->region());
}

} // namespace paramset::dialogs
