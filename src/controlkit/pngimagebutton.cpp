/*
 * Draws a button from one or two pictures and tracks the mouse to choose between them. The enter
 * and leave events set a flag and ask for a repaint; paintEvent() reads the flag, then places or
 * stretches the picture.
 */
#include "pngimagebutton.h"

#include "flatstyle.h"

#include <QPainter>

namespace paramset::controlkit {

TPNGImageButtonEx::TPNGImageButtonEx(QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
}

bool TPNGImageButtonEx::loadImage(const QString &file) {
    QImage picture;
    if (!picture.load(file))
        return false;
    setImage(picture);
    return true;
}

void TPNGImageButtonEx::setImage(const QImage &normal) {
    normal_ = normal;
    update();
}

void TPNGImageButtonEx::setHoverImage(const QImage &hover) {
    hover_ = hover;
    update();
}

QSize TPNGImageButtonEx::sizeHint() const {
    // Without a picture the button still asks for 16 x 16, so a layout does not shrink it to
    // nothing.
    return normal_.isNull() ? QSize(16, 16) : normal_.size();
}

void TPNGImageButtonEx::paintEvent(QPaintEvent *) {
    // Without a hover picture the normal one stays under the mouse.
    const QImage &picture = hovered_ && !hover_.isNull() ? hover_ : normal_;
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch_) {
        painter.drawImage(rect(), picture);
    } else {
        // Centres the picture: 16 pixels wide in a 24-pixel button starts at x = 4. A larger
        // picture gets a negative start and is cut on both sides.
        const QPoint at((width() - picture.width()) / 2, (height() - picture.height()) / 2);
        painter.drawImage(at, picture);
    }
    // The pictures sit on the title bar's blue; the frame shows once the
    // focus has moved by key, as the style's buttons do.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        drawFocusFrame(&painter, rect().adjusted(2, 2, -2, -2), Qt::white);
}

void TPNGImageButtonEx::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TPNGImageButtonEx::leaveEvent(QEvent *event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace paramset::controlkit
