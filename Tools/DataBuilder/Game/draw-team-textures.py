#!/usr/bin/env python3
"""Draws the team markers' textures beside this script as 16 x 16 RGBA PNGs: TeamTexture1.png,
a red badge with a light band, and TeamTexture2.png, a blue one with a light ring, so that the
teams tell apart by shape as well as colour. Run it again to redraw them; the output is the same
every run.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("rank_icons", os.path.join(HERE, "draw-rank-icons.py"))
_rank_icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_rank_icons)
write_png = _rank_icons.write_png
SIZE = 16


def badge(base, mark, marked):
    """marked(x, y, d): whether the pixel at x, y, d from the centre (1 at the edge) is light."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2) / (SIZE / 2)
            row.append(mark if marked(x, y, d) else base)
        rows.append(row)
    return rows


write_png(os.path.join(HERE, "TeamTexture1.png"), SIZE, SIZE,
          badge((190, 40, 30, 255), (250, 220, 200, 255), lambda x, y, d: 6 <= y < 10))
write_png(os.path.join(HERE, "TeamTexture2.png"), SIZE, SIZE,
          badge((30, 70, 190, 255), (210, 225, 250, 255), lambda x, y, d: 0.45 <= d < 0.75))
