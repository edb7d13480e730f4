// picturefit.h: how both menu controls fit a picture into a rectangle: its
// box by the stretch effect, placed by the alignments, repeated by the
// repeat effect, and drawn without leaving the rectangle.
#pragma once

#include "paramcenter/menucommon/menutypes.h"

#include <QRect>
#include <QSize>

#include <vector>

class QImage;
class QPainter;

namespace paramset::menucommon {

struct TPictureFit {
    TStretchEffect stretch = seNone;
    TRepeatEffect repeat = reNone;
    THorzAlign horzAlign = haLeft;
    TVertAlign vertAlign = vaTop;
};

// The picture's box in `area`: its natural size, stretched along one axis or
// both, or as large as fits without changing its proportions.
QSize pictureBox(TStretchEffect stretch, QSize picture, QSize area);

// The boxes the picture is drawn into, in drawing order (column by column
// when it repeats both ways); none for an empty area or picture.
std::vector<QRect> pictureBoxes(const TPictureFit &fit, QSize picture, const QRect &area);

// Draws `picture` into its boxes, clipped to `area`; a picture drawn at
// another size than its own (stretched, fitted, or on a screen scaled 2x) is
// smoothed. The caller sets how its pixels combine with what is below.
void drawFittedPicture(QPainter &painter, const QImage &picture, const TPictureFit &fit,
                       const QRect &area);

} // namespace paramset::menucommon
