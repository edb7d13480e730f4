#include "paramcenter/menubar/hintwindow.h"

#include <QPainter>

namespace paramset::menubar {

TVelmoraHintWindow::TVelmoraHintWindow()
    // The window system passes the mouse through a tip to what lies under
    // it: an item it overlaps still lights up.
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TVelmoraHintWindow::SetLook(const QFont &font, const QColor &text, const QColor &background) {
    setFont(font);
    textColour_ = text;
    background_ = background;
}

void TVelmoraHintWindow::ActivateHint(const QRect &rect, const QString &text) {
    text_ = text;
    setGeometry(rect);
    // If the window is already visible, show() changes nothing, so update() is what gets a new
    // text painted over the old one.
    show();
    raise();
    update();
}

void TVelmoraHintWindow::ReleaseHandle() { hide(); }

void TVelmoraHintWindow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    painter.setPen(textColour_);
    painter.setFont(font());
    // One line, centred both ways; "&" is printed as it is.
    painter.drawText(rect().adjusted(2, 2, 0, 0), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

} // namespace paramset::menubar
