"""Draws the application icon: a little brick house in the palette colours on a sky tile.

Writes assets/icons/stonewright.png (256 x 256, RGBA) with only the standard library, so the
icon is rebuilt the same, byte for byte, on any machine: python3 tools/content/icon.py
"""
import pathlib
import struct
import zlib

SIZE = 256
SKY = (86, 180, 233)
GROUND = (94, 160, 72)
MORTAR = (245, 240, 228)
ROOF = (190, 60, 40)
BRICKS = [(230, 159, 0), (0, 158, 115), (240, 228, 66), (213, 94, 0), (0, 114, 178), (204, 121, 167)]


def inside_tile(x, y):
    """A square with rounded corners of radius 40."""
    r = 40
    cx = min(max(x, r), SIZE - 1 - r)
    cy = min(max(y, r), SIZE - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    if not inside_tile(x, y):
        return (0, 0, 0, 0)
    # Roof: a triangle over the wall.
    if 52 <= y < 104 and abs(x - 128) <= (y - 52) * 1.9:
        return ROOF + (255,)
    # Wall: four courses of bricks, every other course shifted by half a brick.
    if 104 <= y < 200 and 48 <= x < 208:
        course = (y - 104) // 24
        if (y - 104) % 24 < 3:
            return MORTAR + (255,)
        shift = 20 if course % 2 else 0
        column = (x - 48 + shift) // 40
        if (x - 48 + shift) % 40 < 3:
            return MORTAR + (255,)
        return BRICKS[(course * 2 + column) % len(BRICKS)] + (255,)
    if y >= 200:
        return GROUND + (255,)
    return SKY + (255,)


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    out = pathlib.Path(__file__).resolve().parents[2] / "assets" / "icons" / "stonewright.png"
    out.write_bytes(png(SIZE, SIZE, colour_at))
    print(out)
