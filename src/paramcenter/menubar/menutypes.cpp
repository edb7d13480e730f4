#include "paramcenter/menubar/menutypes.h"

#include <QGuiApplication>
#include <QPalette>

namespace paramset::menubar {

TColor fromQColor(const QColor &color) {
    return RGB(color.red(), color.green(), color.blue());
}

namespace {

// The classic desktop's values for the system colours without a palette role.
QColor classicSystemColour(int index) {
    switch (index) {
    case 0x00: return QColor(200, 200, 200);  // scroll bar
    case 0x04: return QColor(240, 240, 240);  // menu
    case 0x0B: return QColor(244, 247, 252);  // inactive border
    case 0x15: return QColor(105, 105, 105);  // 3D dark shadow
    case 0x1B: return QColor(185, 209, 234);  // gradient active caption
    case 0x1C: return QColor(215, 228, 242);  // gradient inactive caption
    case 0x1E: return QColor(240, 240, 240);  // menu bar
    default: return QColor(240, 240, 240);
    }
}

} // namespace

QColor toQColor(TColor color) {
    if ((color >> 24) != 0xFF)
        return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    const int index = int(color & 0xFF);
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 0x05: return palette.color(QPalette::Base);        // window
    case 0x08: return palette.color(QPalette::Text);        // window text
    case 0x0F: return palette.color(QPalette::Button);      // button face
    case 0x0D: return palette.color(QPalette::Highlight);   // highlight
    case 0x0E: return palette.color(QPalette::HighlightedText);
    case 0x12: return palette.color(QPalette::ButtonText);
    default: return classicSystemColour(index);
    }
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
