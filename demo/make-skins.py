#!/usr/bin/env python3
"""Draws the demo installation's skin pictures (plain PNG files, standard
library only): per scheme a title bar background and a 180 x 120 preview,
and the title icon. Run it in this folder; it rewrites Image/*.png."""
import os

from pngfile import png


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# key: title bar top, title bar bottom, toolbar, window background (the
# colours of Skins.ini).
SCHEMES = {
    "qc": ((0x4A, 0x9C, 0xF0), (0x2A, 0x74, 0xCC), (0xDA, 0xE8, 0xF6), (0xFF, 0xFF, 0xFF)),
    "yg": ((0xF7, 0xA8, 0x3A), (0xE0, 0x82, 0x1E), (0xF8, 0xE3, 0xB8), (0xFF, 0xFB, 0xF0)),
    "ct": ((0x6C, 0x7A, 0x8C), (0x4A, 0x56, 0x66), (0xDA, 0xDF, 0xE6), (0xF4, 0xF4, 0xF4)),
}

for key, (top, bottom, toolbar, back) in SCHEMES.items():
    png(f"Image/{key}-title.png", 4, 35, lambda x, y: mix(top, bottom, y / 34) + (255,))

    def preview(x, y):
        if x in (0, 179) or y in (0, 119):
            return (0x99, 0x99, 0x99, 255)
        if y < 18:
            return mix(top, bottom, y / 17) + (255,)
        if y < 32:
            return toolbar + (255,)
        if 12 <= x <= 100 and (y - 40) % 14 < 6 and y < 100:
            return (0xC8, 0xD2, 0xDE, 255)
        return back + (255,)

    png(f"Image/{key}.png", 180, 120, preview)


def logo(x, y):
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    if d <= 49:
        return (255, 255, 255, 255) if d >= 16 or abs(x - 7.5) < 1.5 else (255, 255, 255, 90)
    return (0, 0, 0, 0)


png("Image/logo.png", 16, 16, logo)
