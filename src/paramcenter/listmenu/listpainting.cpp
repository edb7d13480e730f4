// listpainting.cpp: painting of borders, containers, pictures and captions.
#include "paramcenter/listmenu/listpainting.h"

#include "paramcenter/menucommon/picturefit.h"
#include "platform/systemcolour.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace paramset::listmenu {

namespace {

// Paints the visual parts of a list from option objects: border bands, container fills, pictures
// and captions, on whatever painter the caller passes. paintContainer is the centre: it takes the
// area inside the border, fills it with a colour or gradient, lays the picture over it and adds
// the border, as plain bands or, for rounded shapes, with a clip and arcs. The border can also be
// drawn later by paintContainerBorder, so that it lies over content painted in between. No state
// is kept between calls, and colours are resolved through the palette at each call.
QPainterPath roundedPath(const QRect &r, const TRoundOptions &round) {
    QPainterPath path;
    path.addRoundedRect(QRectF(r), round.Width() / 2.0, round.Height() / 2.0);
    return path;
}

// The ten directions are our own reading of the names: "End" runs from one
// edge to the other, "Center" from both edges to the middle line, "Box" from
// both edges of the other axis, the square boxes from the middle outward.
void fillGradient(QPainter &painter, const QRect &r, const QColor &start, const QColor &stop,
                  TGradientDirection direction) {
    const QRectF f(r);
    auto linear = [&](QPointF a, QPointF b, bool mirrored) {
        QLinearGradient g(a, b);
        g.setColorAt(0, start);
        // A mirrored gradient reaches the stop colour at the middle and returns to the start
        // colour, so both edges look alike.
        if (mirrored) {
            g.setColorAt(0.5, stop);
            g.setColorAt(1, start);
        } else {
            g.setColorAt(1, stop);
        }
        painter.fillRect(r, g);
    };
    // The stop colour sits in the centre and the start colour at the radius; beyond the radius Qt
    // goes on with the start colour. In a 60 by 80 box gdSquareBox gets radius 40, so the corners
    // are plain start colour, while gdBigSquareBox gets 50 and reaches it just at the corners.
    auto radial = [&](qreal radius) {
        QRadialGradient g(f.center(), radius);
        g.setColorAt(0, stop);
        g.setColorAt(1, start);
        painter.fillRect(r, g);
    };
    switch (direction) {
    case gdDiagonalUp: linear(f.bottomLeft(), f.topRight(), false); break;
    case gdDiagonalDown: linear(f.topLeft(), f.bottomRight(), false); break;
    case gdHorizontalEnd: linear(f.topLeft(), f.topRight(), false); break;
    case gdHorizontalCenter: linear(f.topLeft(), f.topRight(), true); break;
    case gdHorizontalBox: linear(f.topLeft(), f.bottomLeft(), true); break;
    case gdVerticalEnd: linear(f.topLeft(), f.bottomLeft(), false); break;
    case gdVerticalCenter: linear(f.topLeft(), f.bottomLeft(), true); break;
    case gdVerticalBox: linear(f.topLeft(), f.topRight(), true); break;
    case gdSquareBox: radial(std::max(f.width(), f.height()) / 2); break;
    case gdBigSquareBox: radial(std::hypot(f.width(), f.height()) / 2); break;
    }
}

// With transparency off, the alpha channel is dropped and not blended: a half transparent red
// pixel becomes full red. The step through ARGB32 gives colour values that are not premultiplied,
// so they are not darkened by the lost alpha.
QImage forDrawing(const QImage &picture, bool transparent) {
    if (transparent || !picture.hasAlphaChannel())
        return picture;
    return picture.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
}

// Inside a rounded clip: the straight parts as bands, and each corner whose
// two sides carry the border as an arc twice as thick, half of which the
// clip takes away.
void paintRoundedBorder(QPainter &painter, const TGraphicContainerOptions &o, const QRect &r,
                        const QPalette &palette) {
    // The straight bands come first and run into the corners; the clip set by the caller cuts them
    // to the rounded outline, and the arcs below then fill in the curve.
    paintBorder(painter, o.BorderOptions(), r, palette);
    const TBorderOptions &b = o.BorderOptions();
    const TRoundOptions &round = o.RoundOptions();
    if (b.Width() == 0)
        return;
    QPen pen(toQColor(b.Color(), palette));
    pen.setWidth(2 * b.Width());
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The arc boxes have the full round width and height, which matches the half-size radii in
    // roundedPath, so the arcs follow the clip outline.
    const int cw = round.Width(), ch = round.Height();
    const int right = r.x() + r.width(), bottom = r.y() + r.height();
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so the quarter
    // from 90 to 180 degrees is the top left corner. A corner that is not rounded, or that lacks
    // one of its two border sides, gets no arc.
    auto arc = [&](TRound corner, TSides sides, int x, int y, int angle) {
        if ((round.Rounds() & corner) && b.BorderSides().hasAll(sides))
            painter.drawArc(QRect(x, y, cw, ch), angle * 16, 90 * 16);
    };
    arc(rdLeftTop, sdLeft | sdTop, r.x(), r.y(), 90);
    arc(rdTopRight, sdTop | sdRight, right - cw, r.y(), 0);
    arc(rdLeftBottom, sdLeft | sdBottom, r.x(), bottom - ch, 180);
    arc(rdRightBottom, sdRight | sdBottom, right - cw, bottom - ch, 270);
}

} // namespace

QColor toQColor(TColor color, const QPalette &palette) {
    return platform::platformColour(color, palette);
}

// The far edges are taken as x plus width and y plus height, one more than QRect::right() and
// QRect::bottom() return.
QRect shrunk(const QRect &r, const TMargins &m) {
    return edgesRect(r.x() + m.Left(), r.y() + m.Top(), r.x() + r.width() - m.Right(),
                     r.y() + r.height() - m.Bottom());
}

QRect borderInner(const TBorderOptions &b, const QRect &r) {
    // The clamps keep a thick border from pushing an edge out of the rectangle: with a width of 6
    // and a left border of 10, the left edge stops at 6.
    const int left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
    return edgesRect(std::min(left + b.On(sdLeft), right), std::min(top + b.On(sdTop), bottom),
                     std::max(right - b.On(sdRight), left), std::max(bottom - b.On(sdBottom), top));
}

void paintBorder(QPainter &painter, const TBorderOptions &b, const QRect &r,
                 const QPalette &palette) {
    const int w = b.Width();
    if (w == 0 || b.BorderSides().empty() || r.isEmpty())
        return;
    const QColor c = toQColor(b.Color(), palette);
    // Bands are no thicker than the rectangle, so the bottom and right ones cannot start before
    // its near edge: a border of 5 on a height of 3 paints 3 rows.
    const int hw = std::min(w, r.height()), vw = std::min(w, r.width());
    if (b.BorderSides().has(sdTop))
        painter.fillRect(QRect(r.x(), r.y(), r.width(), hw), c);
    if (b.BorderSides().has(sdBottom))
        painter.fillRect(QRect(r.x(), r.y() + r.height() - hw, r.width(), hw), c);
    if (b.BorderSides().has(sdLeft))
        painter.fillRect(QRect(r.x(), r.y(), vw, r.height()), c);
    if (b.BorderSides().has(sdRight))
        painter.fillRect(QRect(r.x() + r.width() - vw, r.y(), vw, r.height()), c);
}

void paintContainer(QPainter &painter, const TGraphicContainerOptions &o, const QRect &r,
                    const QImage *picture, bool drawBorder, const QPalette &palette) {
    if (r.isEmpty())
        return;
    const TRoundOptions &round = o.RoundOptions();
    const bool rounded = round.IsRounded();
    // A null pointer and an empty image both fall back to the background picture. The fit still
    // comes from the background options in either case.
    const QImage &pic = picture && !picture->isNull() ? *picture : o.BackgroundOptions().Picture();
    const bool hasPicture = !pic.isNull() && pic.width() > 0 && pic.height() > 0;
    const QRect inner = borderInner(o.BorderOptions(), r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The plain colour case needs no clip, because a rounded fill is drawn as a path of its own.
    // The border and the fill do not compete for pixels, since the fill stays within the inner
    // rectangle.
    if (!o.UseGradients() && !hasPicture) {
        if (drawBorder)
            paintBorder(painter, o.BorderOptions(), r, palette);
        if (!o.Transparent()) {
            const QColor c = toQColor(o.Color(), palette);
            if (rounded) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(c);
                painter.drawPath(roundedPath(inner, round));
            } else {
                painter.fillRect(inner, c);
            }
        }
        painter.restore();
        return;
    }
    // The clip must be in place before the gradient and the picture, which are painted as
    // rectangles. It is intersected with any clip the caller has set, and the restore at the end
    // takes it away again.
    if (rounded)
        painter.setClipPath(roundedPath(r, round), Qt::IntersectClip);
    else if (drawBorder)
        paintBorder(painter, o.BorderOptions(), r, palette);
    if (!o.Transparent()) {
        if (o.UseGradients())
            fillGradient(painter, inner, toQColor(o.GradientColorStart(), palette),
                         toQColor(o.GradientColorStop(), palette), o.GradientDirection());
        else
            painter.fillRect(inner, toQColor(o.Color(), palette));
    }
    if (hasPicture)
        paintPicture(painter, o.BackgroundOptions(), pic, inner);
    // A rounded border goes on last, because its arcs must cover the square corners of the inner
    // fill.
    if (rounded && drawBorder)
        paintRoundedBorder(painter, o, r, palette);
    painter.restore();
}

void paintContainerBorder(QPainter &painter, const TGraphicContainerOptions &o, const QRect &r,
                          const QPalette &palette) {
    if (!o.RoundOptions().IsRounded()) {
        paintBorder(painter, o.BorderOptions(), r, palette);
        return;
    }
    // paintRoundedBorder relies on a clip that removes the outer half of its arcs, so the clip is
    // set here and undone afterwards.
    painter.save();
    painter.setClipPath(roundedPath(r, o.RoundOptions()), Qt::IntersectClip);
    paintRoundedBorder(painter, o, r, palette);
    painter.restore();
}

namespace {

// Both pictureBoxes and paintPicture convert their options here, so the boxes reported and the
// picture drawn follow the same fit.
TPictureFit fitOf(const TPictureOptions &fit) {
    return {fit.StretchEffect(), fit.RepeatEffect(), fit.HorzAlign(), fit.VertAlign()};
}

} // namespace

std::vector<QRect> pictureBoxes(const TPictureOptions &fit, QSize picture, const QRect &r) {
    return menucommon::pictureBoxes(fitOf(fit), picture, r);
}

void paintPicture(QPainter &painter, const TPictureOptions &fit, const QImage &picture,
                  const QRect &r) {
    if (picture.isNull())
        return;
    menucommon::drawFittedPicture(painter, forDrawing(picture, fit.Transparent()), fitOf(fit), r);
}

namespace {

// No vertical flag is set here: paintCaption works out the vertical place itself and always draws
// from the top of its box.
int captionFlags(const TCaptionOptions &o) {
    int flags = Qt::TextExpandTabs;
    switch (o.Alignment()) {
    case taLeftJustify: flags |= Qt::AlignLeft; break;
    case taRightJustify: flags |= Qt::AlignRight; break;
    case taCenter: flags |= Qt::AlignHCenter; break;
    }
    if (o.WordWrap())
        flags |= Qt::TextWordWrap;
    if (o.ShowAccelChar())
        flags |= Qt::TextShowMnemonic;
    return flags;
}

} // namespace

void paintCaption(QPainter &painter, const TCaptionOptions &o, const QString &text, const QRect &r,
                  const QPalette &palette) {
    if (text.trimmed().isEmpty() || r.isEmpty())
        return;
    const int flags = captionFlags(o);
    const QFontMetrics metrics(o.Font());
    QRect box = r;
    if (o.Layout() != tlTop) {
        QString measured = text;
        // With accelerators on, a lone "&" is taken as a prefix and leaves no text to measure, so
        // a space is added for the measurement only.
        if (o.ShowAccelChar() && measured == QLatin1String("&"))
            measured += QLatin1Char(' ');
        // The width is the real one, so that word wrap breaks as it will when drawn; the huge
        // height keeps the box from limiting the result.
        const int h =
            metrics.boundingRect(QRect(0, 0, r.width(), 1 << 20), flags, measured).height();
        int top = o.Layout() == tlBottom ? r.y() + r.height() - h : r.y() + (r.height() - h) / 2;
        int bottom = top + h;
        // Text taller than the rectangle starts at its top, so the first lines stay visible. With
        // y 10, height 20 and a centred text of 30, top comes out as 5 and is moved to 10, and
        // bottom goes from 35 to 30.
        top = std::max(top, r.y());
        bottom = std::min(bottom, r.y() + r.height());
        box = edgesRect(r.x(), top, r.x() + r.width(), bottom);
    }
    painter.save();
    painter.setFont(o.Font());
    painter.setPen(toQColor(o.FontColor(), palette));
    painter.setClipRect(r, Qt::IntersectClip);
    painter.drawText(box, flags | Qt::AlignTop, text);
    painter.restore();
}

QSize captionExtent(const TCaptionOptions &o, const QString &text) {
    const QFontMetrics metrics(o.Font());
    int flags = Qt::TextExpandTabs;
    if (o.ShowAccelChar())
        flags |= Qt::TextShowMnemonic;
    // Word wrap is left out on purpose of the flags, as the natural size has no width to wrap at.
    // An empty text is measured as one space, so it still has the height of a line.
    const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
    return metrics.size(flags, measured);
}

} // namespace paramset::listmenu
