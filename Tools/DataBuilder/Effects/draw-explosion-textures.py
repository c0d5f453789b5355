#!/usr/bin/env python3
"""Draws the explosion's particle textures beside this script, as RGBA PNGs:

ExplosionFireball.png and ExplosionSmoke.png are two-frame atlases (128 x 64, two different
puffs side by side); ExplosionSparks.png, ExplosionShockwave.png, ExplosionGlow.png and
ExplosionHeatwave.png are 64 x 64. Run it again to redraw them; the output is the same every run.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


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


def lattice(seed, x, y):
    """A repeatable value in 0..1 for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def noise(seed, x, y):
    """Smooth value noise over a unit lattice."""
    x0, y0 = math.floor(x), math.floor(y)
    fx, fy = x - x0, y - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = lattice(seed, x0, y0) * (1 - sx) + lattice(seed, x0 + 1, y0) * sx
    bottom = lattice(seed, x0, y0 + 1) * (1 - sx) + lattice(seed, x0 + 1, y0 + 1) * sx
    return top * (1 - sy) + bottom * sy


def turbulence(seed, x, y):
    return sum(noise(seed + octave, x * 2 ** octave, y * 2 ** octave) / 2 ** octave for octave in range(4)) / 1.875


def byte(value):
    return max(0, min(255, int(round(value * 255))))


def puff(seed, u, v, hot):
    """A lumpy round puff in a frame, u and v in -1..1; fire when hot, else smoke."""
    distance = math.hypot(u, v)
    lumps = turbulence(seed, u * 2.5 + 4, v * 2.5 + 4)
    edge = 0.55 + 0.4 * lumps
    body = max(0.0, 1.0 - distance / edge)
    alpha = min(1.0, body * 1.5) ** 0.6
    if hot:
        heat = min(1.0, body * 1.6 + 0.2 * lumps)
        return (byte(1.0), byte(0.35 + 0.65 * heat), byte(heat ** 3 * 0.8), byte(alpha))
    # Light and thin: the layers' own colours darken it, and it must not hide the fire.
    grey = 0.75 + 0.25 * lumps
    return (byte(grey), byte(grey), byte(grey * 0.95), byte(alpha * 0.5))


def atlas(seeds, hot):
    rows = []
    for y in range(64):
        row = []
        for x in range(128):
            frame = x // 64
            u = ((x % 64) + 0.5) / 32.0 - 1.0
            v = (y + 0.5) / 32.0 - 1.0
            row.append(puff(seeds[frame], u, v, hot))
        rows.append(row)
    return rows


def square(shade):
    return [[shade(((x + 0.5) / 32.0 - 1.0), ((y + 0.5) / 32.0 - 1.0)) for x in range(64)] for y in range(64)]


def spark(u, v):
    # A bright core with a thin four-pointed star around it.
    d = math.hypot(u, v)
    core = max(0.0, 1.0 - d * 4.0)
    rays = max(0.0, 1.0 - abs(u) * 12.0) * max(0.0, 1.0 - abs(v)) + max(0.0, 1.0 - abs(v) * 12.0) * max(0.0, 1.0 - abs(u))
    value = min(1.0, core + 0.7 * rays)
    return (byte(1.0), byte(0.8 + 0.2 * value), byte(0.4 + 0.6 * core), byte(value))


def shockwave(u, v):
    # A ring, brightest at three quarters of the radius.
    d = math.hypot(u, v)
    ring = max(0.0, 1.0 - abs(d - 0.75) / 0.2)
    return (byte(1.0), byte(1.0), byte(1.0), byte(ring ** 1.5))


def glow(u, v):
    # A wide soft light, strongest in the middle and reaching the frame's edge.
    d = math.hypot(u, v)
    value = max(0.0, 1.0 - d) ** 0.8
    return (byte(1.0), byte(0.95), byte(0.85), byte(value))


def heatwave(u, v):
    # A normal map of a ring-shaped ripple: x and y of the normal in red and green.
    d = math.hypot(u, v)
    slope = math.sin(d * math.pi * 3.0) * max(0.0, 1.0 - d)
    nx = u / d * slope if d > 0 else 0.0
    ny = v / d * slope if d > 0 else 0.0
    fade = max(0.0, 1.0 - d)
    return (byte(0.5 + 0.5 * nx), byte(0.5 + 0.5 * ny), byte(1.0), byte(fade))


def main():
    write_png(os.path.join(HERE, "ExplosionFireball.png"), 128, 64, atlas((11, 23), True))
    write_png(os.path.join(HERE, "ExplosionSmoke.png"), 128, 64, atlas((37, 41), False))
    for name, shade in (("Sparks", spark), ("Shockwave", shockwave), ("Glow", glow), ("Heatwave", heatwave)):
        write_png(os.path.join(HERE, "Explosion" + name + ".png"), 64, 64, square(shade))


if __name__ == "__main__":
    main()
