#!/usr/bin/env python3
"""Draws the demo installation's channel and menu icons (plain PNG files,
standard library only). Run it in this folder; it rewrites */img/*.png."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngfile import png  # noqa: E402


def inside_rounded(x, y, size, radius):
    cx = min(max(x, radius), size - 1 - radius)
    cy = min(max(y, radius), size - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


# Each glyph: a predicate over a 48 x 48 square saying where it is white.
GLYPHS = {
    "system": lambda x, y: 100 <= (x - 23.5) ** 2 + (y - 23.5) ** 2 <= 196
    or (abs(x - 23.5) < 3 and 6 <= y <= 41) or (abs(y - 23.5) < 3 and 6 <= x <= 41),
    "declare": lambda x, y: 13 <= x <= 34 and 9 <= y <= 38 and not (16 <= x <= 31 and
                                                                      (y - 12) % 6 < 3 and y <= 33),
    "business": lambda x, y: any(bx <= x <= bx + 6 and 38 - h <= y <= 38
                                 for bx, h in ((11, 12), (21, 22), (31, 17))),
    "invoice": lambda x, y: 12 <= x <= 35 and 10 <= y <= 37 and not (15 <= x <= 32 and
                                                                       13 <= y <= 34 and (y % 5) != 0),
    "network": lambda x, y: (abs(x - 8) < 4 and abs(y - 8) < 4) or abs(x - y) < 1.5,
    "database": lambda x, y: ((x - 7.5) ** 2 / 30 + (y - 4) ** 2 / 6 <= 1) or
    (2 <= x <= 13 and 4 <= y <= 12 and y % 4 != 1),
}


# Channel icons are 40 pixels: with the caption under them they fit the
# 60-pixel channel strip.
CHANNEL = 40


def channel_icon(path, glyph, colour):
    def pixel(x, y):
        if not inside_rounded(x, y, CHANNEL, 9):
            return (0, 0, 0, 0)
        # The glyphs are drawn on a 48-pixel square.
        if GLYPHS[glyph](x * 48 / CHANNEL, y * 48 / CHANNEL):
            return (255, 255, 255, 255)
        return colour + (255,)

    png(path, CHANNEL, CHANNEL, pixel)


def channel_focus(path):
    """The highlight behind a focused or selected channel, stretched over
    the whole item: a translucent white plate with a lighter rim."""
    def pixel(x, y):
        if not inside_rounded(x, y, CHANNEL, 8):
            return (0, 0, 0, 0)
        rim = not inside_rounded(x - 2, y - 2, CHANNEL - 4, 6)
        return (255, 255, 255, 110 if rim else 55)

    png(path, CHANNEL, CHANNEL, pixel)


def menu_icon(path, glyph, colour, focus):
    """A glyph (or a dot) in the colour; focused, white on a disc of it."""
    def pixel(x, y):
        r2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
        mark = GLYPHS[glyph](x, y) if glyph else r2 <= 12
        if focus:
            if r2 > 56:
                return (0, 0, 0, 0)
            return (255, 255, 255, 255) if mark else colour + (255,)
        return colour + (255,) if mark else (0, 0, 0, 0)

    png(path, 16, 16, pixel)


BLUE, GREEN, ORANGE, RED = (38, 110, 196), (40, 150, 90), (220, 130, 30), (200, 60, 60)

for app, glyph, colour in (("ZV", "system", BLUE), ("ZVGS", "declare", GREEN),
                           ("ZVGS", "business", ORANGE), ("ZVFP", "invoice", RED)):
    channel_icon(f"{app}/img/channel_{glyph}.png", glyph, colour)
    channel_focus(f"{app}/img/channel_{glyph}_focus.png")

def tab_focus(path, colour):
    """The selected sub-menu's background, stretched over its tab: a light
    tint of the colour with a bar of it along the bottom."""
    tint = tuple(255 - (255 - c) // 6 for c in colour)

    def pixel(x, y):
        return colour + (255,) if y >= 13 else tint + (255,)

    png(path, 16, 16, pixel)


for app, colour in (("ZV", BLUE), ("ZVGS", GREEN), ("ZVFP", RED)):
    menu_icon(f"{app}/img/menu.png", None, colour, False)
    tab_focus(f"{app}/img/menu_focus.png", colour)
for glyph in ("network", "database"):
    menu_icon(f"ZV/img/menu_{glyph}.png", glyph, BLUE, False)
    menu_icon(f"ZV/img/menu_{glyph}_focus.png", glyph, BLUE, True)
