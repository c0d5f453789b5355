#!/usr/bin/env python3
"""Draws the rank icons beside this script, as 16 x 16 RGBA PNGs: RankIcon0.png to RankIcon5.png,
one to six gold bars stacked from the bottom on a dark badge, lowest rank first. Run it again to
redraw them; the output is the same every run.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 16
COUNT = 6


def write_png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a) bytes."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw.extend((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def icon(bars):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            from_bottom = SIZE - 1 - y
            bar = (from_bottom - 1) // 2
            on_bar = 1 <= from_bottom < 13 and (from_bottom - 1) % 2 == 0 and bar < bars
            if on_bar and 3 <= x < 13:
                row.append((230, 190, 60, 255))
            elif 1 <= x < 15 and 0 <= y < 15:
                row.append((40, 40, 48, 220))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


for index in range(COUNT):
    write_png(os.path.join(HERE, "RankIcon%d.png" % index), SIZE, SIZE, icon(index + 1))
