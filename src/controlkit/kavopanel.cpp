#include "kavopanel.h"

#include "flatstyle.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

namespace paramset::controlkit {

TKavoPanel::TKavoPanel(QWidget *parent) : QFrame(parent) {}

bool TKavoPanel::loadBackground(const QString &file) {
    QImage picture;
    if (!picture.load(file))
        return false;
    setBackground(picture);
    return true;
}

void TKavoPanel::setBackground(const QImage &picture) {
    // In the raster engine's own format, so that no paint converts it.
    background_ = picture.convertToFormat(
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    updateOpaque();
    update();
}

void TKavoPanel::setFillsBackground(bool fills) {
    fills_ = fills;
    updateOpaque();
    update();
}

void TKavoPanel::setStretch(bool stretch) {
    stretch_ = stretch;
    updateOpaque();
    update();
}

void TKavoPanel::updateOpaque() {
    // It covers itself, by its fill or an opaque picture over all of it:
    // what lies below needs no paint.
    const bool covered =
        fills_ || (stretch_ && !background_.isNull() && !background_.hasAlphaChannel());
    setAttribute(Qt::WA_OpaquePaintEvent, covered);
}

void TKavoPanel::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    if (fills_)
        fillInBands(&painter, event->region(), palette().window());
    if (frameShape() != QFrame::NoFrame) {
        // The frame lies around the contents: drawn a piece of it at a time,
        // not under the clip of everything exposed.
        paintByRectangle(&painter, event->region() - QRegion(contentsRect()),
                         [&](const QRect &) { drawFrame(&painter); });
    }
    if (background_.isNull())
        return;
    drawImageInBands(&painter, stretch_ ? rect() : QRect(QPoint(0, 0), background_.size()),
                     background_, event->region());
}

QImage verticalShade(int height, const QColor &top, const QColor &bottom) {
    QImage picture(8, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

} // namespace paramset::controlkit
