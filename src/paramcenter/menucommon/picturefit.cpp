/*
 * Turns a picture, an area and a fit into the boxes the picture is painted in. pictureBox settles
 * the size of one box, pictureBoxes places and repeats it, and drawFittedPicture paints the boxes
 * under a clip. Boxes may overhang the area, since the clip trims them.
 */
#include "paramcenter/menucommon/picturefit.h"

#include <QImage>
#include <QPainter>

namespace paramset::menucommon {

namespace {

// how: 0 start, 1 centre, 2 end; the centre truncates toward zero.
int aligned(int start, int extent, int box, int how) {
    if (how == 1)
        return start + (extent - box) / 2;
    if (how == 2)
        return start + extent - box;
    return start;
}

} // namespace

QSize pictureBox(TStretchEffect stretch, QSize picture, QSize area) {
    const int w = picture.width(), h = picture.height();
    const int rw = area.width(), rh = area.height();
    switch (stretch) {
    case seNone: return {w, h};
    case seStretchX: return {rw, h};
    case seStretchY: return {w, rh};
    case seStretchAll: return {rw, rh};
    case seStretchProportional: {
        if (w <= 0 || h <= 0)
            return {0, 0};
        // Full width is tried first, and full height only if that is too tall: a 200x100 picture
        // gets 100x50 in a 100x80 area, but 60x30 in a 100x30 one. The products are 64-bit so that
        // they cannot overflow int before the division.
        QSize box(rw, static_cast<int>(static_cast<long long>(rw) * h / w));
        if (box.height() > rh)
            box = QSize(static_cast<int>(static_cast<long long>(rh) * w / h), rh);
        return box;
    }
    }
    return {w, h};
}

std::vector<QRect> pictureBoxes(const TPictureFit &fit, QSize picture, const QRect &area) {
    std::vector<QRect> boxes;
    if (area.isEmpty() || picture.width() <= 0 || picture.height() <= 0)
        return boxes;
    const QSize p = pictureBox(fit.stretch, picture, area.size());
    // A box that rounds down to nothing would repeat for ever.
    if (p.isEmpty())
        return boxes;
    if (fit.stretch == seStretchAll) {
        boxes.push_back(area);
        return boxes;
    }
    const TRepeatEffect re = fit.repeat;
    bool repeatX = false, repeatY = false;
    // A stretched axis already fills the area, so only the other one may repeat.
    if (fit.stretch == seNone || fit.stretch == seStretchProportional) {
        repeatX = re == reRepeatX || re == reRepeatAll;
        repeatY = re == reRepeatY || re == reRepeatAll;
    } else if (fit.stretch == seStretchX) {
        repeatY = re == reRepeatY || re == reRepeatAll;
    } else if (fit.stretch == seStretchY) {
        repeatX = re == reRepeatX || re == reRepeatAll;
    }
    // A repeating axis starts at the area's edge and ignores its alignment.
    const int x0 = repeatX ? area.x() : aligned(area.x(), area.width(), p.width(), fit.horzAlign);
    const int y0 = repeatY ? area.y() : aligned(area.y(), area.height(), p.height(), fit.vertAlign);
    const int right = area.x() + area.width(), bottom = area.y() + area.height();
    // The first test gives one pass even when nothing repeats. With boxes 40 wide in an area 100
    // wide, repeats start at 0, 40 and 80, the last overhanging by 20.
    for (int x = x0; x == x0 || (repeatX && x < right); x += p.width())
        for (int y = y0; y == y0 || (repeatY && y < bottom); y += p.height())
            boxes.emplace_back(QPoint(x, y), p);
    return boxes;
}

void drawFittedPicture(QPainter &painter, const QImage &picture, const TPictureFit &fit,
                       const QRect &area) {
    const std::vector<QRect> boxes = pictureBoxes(fit, picture.size(), area);
    if (boxes.empty())
        return;
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    // A scaled picture (stretched, or on a screen scaled 2x) is filtered;
    // one drawn at its own size is copied as it is either way.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const QRect &box : boxes)
        painter.drawImage(box, picture);
    painter.restore();
}

} // namespace paramset::menucommon
