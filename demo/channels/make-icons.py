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


def channel_icon(path, glyph, colour, focus):
    base = tuple(min(255, c + 40) for c in colour) if focus else colour

    def pixel(x, y):
        if not inside_rounded(x, y, 48, 10):
            return (0, 0, 0, 0)
        ring = focus and not inside_rounded(x - 3, y - 3, 42, 7)
        if ring or GLYPHS[glyph](x, y):
            return (255, 255, 255, 255)
        return base + (255,)

    png(path, 48, 48, pixel)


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
    channel_icon(f"{app}/img/channel_{glyph}.png", glyph, colour, False)
    channel_icon(f"{app}/img/channel_{glyph}_focus.png", glyph, colour, True)

for app, colour in (("ZV", BLUE), ("ZVGS", GREEN), ("ZVFP", RED)):
    menu_icon(f"{app}/img/menu.png", None, colour, False)
    menu_icon(f"{app}/img/menu_focus.png", None, colour, True)
for glyph in ("network", "database"):
    menu_icon(f"ZV/img/menu_{glyph}.png", glyph, BLUE, False)
    menu_icon(f"ZV/img/menu_{glyph}_focus.png", glyph, BLUE, True)
