// colourvalues.h: the colour values stored styles hold, shared by both menu
// controls: an RGB value as $00BBGGRR, or a system colour (high byte $FF,
// the system colour's index in the low byte) that the palette resolves when
// painting (systemcolour.h).
#pragma once

#include <cstdint>

namespace paramset::platform::colours {

using TColor = std::uint32_t;

constexpr TColor clScrollBar = 0xFF000000;
constexpr TColor clMenu = 0xFF000004;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clInactiveBorder = 0xFF00000B;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor cl3DDkShadow = 0xFF000015;
constexpr TColor clGradientActiveCaption = 0xFF00001B;
constexpr TColor clGradientInactiveCaption = 0xFF00001C;
constexpr TColor clMenuBar = 0xFF00001E;
constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clRed = 0x000000FF;

// $00BBGGRR from the three components.
constexpr TColor RGB(int red, int green, int blue) {
    return TColor(red & 0xFF) | (TColor(green & 0xFF) << 8) | (TColor(blue & 0xFF) << 16);
}

} // namespace paramset::platform::colours
