"""Draws the application icon: a little brick house in the palette colours on a sky tile.

Writes assets/icons/stonewright.png (256 x 256, RGBA; the game's window icon), the menu's smaller
sizes packaging/icons/stonewright-{48,64,128}.png and the same drawing as shapes in
packaging/icons/stonewright.svg, with only the standard library, so the icons are rebuilt the
same, byte for byte, on any machine: python3 tools/content/icon.py
"""
import pathlib
import struct
import zlib

SIZE = 256
SMALLER = (48, 64, 128)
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


def downscaled(size, samples=4):
    """colour_at drawn at size x size: each pixel averages samples x samples pixels of the
    full-size drawing, colours weighted by their cover so the transparent corners stay clean."""
    step = SIZE / size / samples

    def pixel(x, y):
        total = [0, 0, 0, 0]
        for j in range(samples):
            for i in range(samples):
                r, g, b, a = colour_at(int((x * samples + i + 0.5) * step), int((y * samples + j + 0.5) * step))
                total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
        if total[3] == 0:
            return (0, 0, 0, 0)
        return tuple(round(c / total[3]) for c in total[:3]) + (round(total[3] / samples ** 2),)

    return pixel


def svg():
    """The drawing of colour_at as rectangles and a triangle, on the same 256-unit grid."""
    hex_of = lambda c: "#%02x%02x%02x" % c
    shapes = [
        '<rect width="256" height="256" fill="%s"/>' % hex_of(SKY),
        '<rect y="200" width="256" height="56" fill="%s"/>' % hex_of(GROUND),
        '<polygon points="128,52 %g,104 %g,104" fill="%s"/>' % (128 + 52 * 1.9, 128 - 52 * 1.9, hex_of(ROOF)),
        '<rect x="48" y="104" width="160" height="96" fill="%s"/>' % hex_of(MORTAR),
    ]
    for course in range(4):
        top = 104 + course * 24 + 3
        shift = 20 if course % 2 else 0
        for column in range(5):
            left = max(48, 48 - shift + column * 40 + 3)
            right = min(208, 48 - shift + (column + 1) * 40)
            if right > left:
                shapes.append('<rect x="%d" y="%d" width="%d" height="21" fill="%s"/>'
                              % (left, top, right - left, hex_of(BRICKS[(course * 2 + column) % len(BRICKS)])))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            '  <clipPath id="tile"><rect width="256" height="256" rx="40"/></clipPath>\n'
            '  <g clip-path="url(#tile)">\n' + "".join("    %s\n" % shape for shape in shapes) + '  </g>\n</svg>\n')


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    root = pathlib.Path(__file__).resolve().parents[2]
    written = {root / "assets" / "icons" / "stonewright.png": png(SIZE, SIZE, colour_at),
               root / "packaging" / "icons" / "stonewright.svg": svg().encode()}
    for size in SMALLER:
        written[root / "packaging" / "icons" / ("stonewright-%d.png" % size)] = png(size, size, downscaled(size))
    for out, data in written.items():
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_bytes(data)
        print(out)
