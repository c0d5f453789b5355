#!/usr/bin/env python3
"""Draws the HUD's textures beside this script as RGBA PNGs, white so that the elements' colours
tint them: HudButton.png (a round button with a rim), HudPad.png (a ring for the sticks and
look areas), HudFlash.png (a glow fading to clear at its edges, for the damage flashes) and
HudPlain.png (a plain square for the bars and backgrounds). Run it again to redraw them; the
output is the same every run.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("rank_icons", os.path.join(HERE, "draw-rank-icons.py"))
_rank_icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_rank_icons)
write_png = _rank_icons.write_png


def image(size, alpha):
    """alpha(d): the opacity 0 to 1 at distance d from the centre, 1 being the edge's middle."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            a = max(0.0, min(1.0, alpha(d)))
            row.append((255, 255, 255, int(round(a * 255))))
        rows.append(row)
    return rows


def button(d):
    if d > 1:
        return 0
    return 1 if d > 0.8 else 0.55


def pad(d):
    return 1 - abs(d - 0.85) / 0.12 if abs(d - 0.85) < 0.12 else 0.08 if d < 0.85 else 0


def flash(d):
    return 1 - d


write_png(os.path.join(HERE, "HudButton.png"), 32, 32, image(32, button))
write_png(os.path.join(HERE, "HudPad.png"), 64, 64, image(64, pad))
write_png(os.path.join(HERE, "HudFlash.png"), 32, 32, image(32, flash))
write_png(os.path.join(HERE, "HudPlain.png"), 4, 4, image(4, lambda d: 1))
