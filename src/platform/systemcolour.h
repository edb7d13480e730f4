// systemcolour.h: the platform's colour values as Qt colours.
//
// Stored styles give a colour as $00BBGGRR, or as a system colour: high byte
// $FF and the system colour's index in the low byte. A system colour follows
// the desktop, so it is resolved through the palette when painting.
#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace paramset::platform {

QColor platformColour(std::uint32_t value, const QPalette &palette);

} // namespace paramset::platform
