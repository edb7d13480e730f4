// listpainting.h: how the list menu's option objects paint: colours,
// border bands, filled and rounded containers, fitted pictures and captions.
#pragma once

#include "paramcenter/listmenu/listoptions.h"

#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class QPalette;

namespace paramset::listmenu {

// A stored colour on screen: RGB values as they are, system colours through
// the palette.
QColor toQColor(TColor color, const QPalette &palette);

// edgesRect (menucommon/menutypes.h) gives a rectangle by its four edges.
// `r` with each edge moved inward by the margin on that side.
QRect shrunk(const QRect &r, const TMargins &m);
// `r` less the border's width on each listed side; each edge stops at the
// opposite one.
QRect borderInner(const TBorderOptions &border, const QRect &r);

// The border as filled bands, top, bottom, left, right.
void paintBorder(QPainter &painter, const TBorderOptions &border, const QRect &r,
                 const QPalette &palette);

// A container: fill (colour or gradient, unless transparent), the picture
// (`picture` when given, else the background picture) fitted by the
// background options, and the border when `drawBorder`; rounded corners
// clip the fill and the picture.
void paintContainer(QPainter &painter, const TGraphicContainerOptions &options, const QRect &r,
                    const QImage *picture, bool drawBorder, const QPalette &palette);

// The container's border alone, with its round corners when it has them.
void paintContainerBorder(QPainter &painter, const TGraphicContainerOptions &options,
                          const QRect &r, const QPalette &palette);

// The picture fitted into `r` by the options' stretch, repeat and alignment;
// tiles never spill outside `r`.
void paintPicture(QPainter &painter, const TPictureOptions &fit, const QImage &picture,
                  const QRect &r);
// The boxes paintPicture draws the picture into, in order.
std::vector<QRect> pictureBoxes(const TPictureOptions &fit, QSize picture, const QRect &r);

// A caption as a label draws it: font and colour, alignment, word wrap,
// "&" accelerators, vertical layout; nothing for a blank text.
void paintCaption(QPainter &painter, const TCaptionOptions &options, const QString &text,
                  const QRect &r, const QPalette &palette);
// The text's extent in the caption's font on one line (the natural size).
QSize captionExtent(const TCaptionOptions &options, const QString &text);

} // namespace paramset::listmenu
