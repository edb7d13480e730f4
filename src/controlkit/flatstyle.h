// flatstyle.h: the flat look of the module's windows.
//
// Edits, combo boxes, group boxes, push and tool buttons drawn flat by a
// proxy over the Fusion style. A style sheet gave the same look at about
// twice the cost of opening a window, since it restyles every widget.
#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <QRegion>

#include <functional>

class QBrush;
class QComboBox;
class QImage;
class QPalette;
class QRegion;
class QWidget;

namespace paramset::controlkit {

class FlatStyle final : public QProxyStyle {
public:
    FlatStyle();

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                       const QWidget *widget) const override;

private:
    // The toolbar extension button's icons, read from their files once:
    // every toolbar asks for one when it is made and again on each change
    // of style. By kind and writing direction, all they depend on.
    mutable QHash<int, QIcon> extensionIcons_;
};

// The one instance of the process, made on first use.
FlatStyle *flatStyle();

// Sets the skin's text colour for enabled controls; disabled ones stay grey,
// as the look has them.
void setSkinTextColour(QPalette &palette, const QColor &text);

// Fills `region`, and draws `image` stretched over `target` where `exposed`
// needs it, a rectangle and a band of rows at a time: the raster engine hands
// a taller fill or picture, or one cut by a paint event's clip, to its thread
// pool, at a cost above the work's for a window's panels.
void fillInBands(QPainter *painter, const QRegion &region, const QBrush &brush);
void drawImageInBands(QPainter *painter, const QRect &target, const QImage &image,
                      const QRegion &exposed);
// Calls `paint` once for each rectangle of `region`, clipped to it alone.
void paintByRectangle(QPainter *painter, const QRegion &region,
                      const std::function<void(const QRect &)> &paint);

// Gives `root` and every widget below it the flat look, also widgets added
// later (they take it as they are added). Given to a window before its
// controls exist, it costs them next to nothing.
void applyFlatStyle(QWidget *root);

// QComboBox::setEditable, without building the box's drop-down list before
// it is first opened.
void setComboEditable(QComboBox *combo, bool editable);

// The frame a focused button draws inside itself: a dotted line, one pixel.
void drawFocusFrame(QPainter *painter, const QRect &rect, const QColor &colour);

} // namespace paramset::controlkit
