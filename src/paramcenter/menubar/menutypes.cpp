/*
 * Converts colours and pen styles between the stored platform values and Qt's. Alpha is dropped on
 * the way in, system colours follow the application palette at the time of the call, and styles
 * without a Qt counterpart become solid lines.
 */
#include "paramcenter/menubar/menutypes.h"

#include "platform/systemcolour.h"

#include <QGuiApplication>
#include <QPalette>

namespace paramset::menubar {

TColor fromQColor(const QColor &color) { return RGB(color.red(), color.green(), color.blue()); }

QColor toQColor(TColor color) {
    return platform::platformColour(color, QGuiApplication::palette());
}

Qt::PenStyle toQtPenStyle(TPenStyle style) {
    switch (style) {
    case psSolid: return Qt::SolidLine;
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    case psInsideFrame: return Qt::SolidLine;
    }
    return Qt::SolidLine;
}

} // namespace paramset::menubar
