#include "kavopanel.h"

#include <QPainter>

namespace paramset::dialogs {

TKavoPanel::TKavoPanel(QWidget *parent) : QFrame(parent) {}

bool TKavoPanel::loadBackground(const QString &file) {
    QImage picture;
    if (!picture.load(file))
        return false;
    setBackground(picture);
    return true;
}

void TKavoPanel::setBackground(const QImage &picture) {
    background_ = picture;
    update();
}

void TKavoPanel::setStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

void TKavoPanel::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    if (background_.isNull())
        return;
    QPainter painter(this);
    if (stretch_)
        painter.drawImage(rect(), background_);
    else
        painter.drawImage(QPoint(0, 0), background_);
}

} // namespace paramset::dialogs
