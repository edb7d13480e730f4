#include "platform/systemcolour.h"

namespace paramset::platform {

namespace {

// Each system colour index to the palette role that plays its part.
QColor systemColour(unsigned index, const QPalette &pal) {
    switch (index) {
    case 0: return pal.color(QPalette::Midlight); // scroll bar
    case 1:
    case 12:
    case 16: return pal.color(QPalette::Dark); // desktop, work space, button shadow
    case 2:
    case 13:
    case 29: return pal.color(QPalette::Highlight); // active caption, highlight
    case 3:
    case 10:
    case 11:
    case 22: return pal.color(QPalette::Midlight); // borders, 3D light
    case 5: return pal.color(QPalette::Base);      // window
    case 6:
    case 21: return pal.color(QPalette::Shadow); // frame, 3D dark shadow
    case 7:
    case 8:
    case 19: return pal.color(QPalette::WindowText); // texts
    case 9:
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);                   // button face
    case 17: return pal.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    case 26: return pal.color(QPalette::Link);
    case 27: return pal.color(QPalette::Highlight).lighter(150); // gradient active caption
    case 28: return pal.color(QPalette::AlternateBase);          // gradient inactive caption
    default: return pal.color(QPalette::Window);                 // menu, menu bar and the rest
    }
}

} // namespace

QColor platformColour(std::uint32_t value, const QPalette &palette) {
    if ((value >> 24) == 0xFF)
        return systemColour(value & 0xFF, palette);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace paramset::platform
