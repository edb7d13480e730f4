/*
 * Wraps a panel in a scroll area and gives it a least size, below which the area scrolls instead
 * of squeezing it.
 */
#include "scrollpanel.h"

#include <QScrollArea>

namespace paramset::controlkit {

QScrollArea *scrollingPanel(QWidget *panel, QWidget *parent) {
    auto *area = new QScrollArea(parent);
    area->setObjectName(panel->objectName() + QStringLiteral("Scroller"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setAutoFillBackground(false);
    // The area takes ownership of the panel here.
    area->setWidget(panel);
    return area;
}

void keepControlsInside(QWidget *panel, int margin) {
    QRect used;
    for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            used |= child->geometry();
    // QRect::right() is the last pixel inside, hence the + 1: a control at x = 20, 80 wide, with
    // margin 10 gives 99 + 1 + 10 = 110.
    if (!used.isEmpty())
        panel->setMinimumSize(used.right() + 1 + margin, used.bottom() + 1 + margin);
}

} // namespace paramset::controlkit
