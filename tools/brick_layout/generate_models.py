#!/usr/bin/env python3
"""Writes the building models assets/models/<Name>.json: a Building root with its points, frame
and finished model, and a "Layout" child holding the modelled brick pieces, lowest first (the
laying order). Run brick_layout on each to get the templates (see tools/content/README.md).

The finished model is the same shape as the bricks: runs of box pieces of one part are merged
into long boxes, so a wall is a few boxes rather than hundreds; round work adds its own solids."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
from fmt import fmt  # noqa: E402

B, H = 0.7, 0.42  # brick length and depth, course height
HEAD = 2.0  # a character's height, a little over its capsule's
PIECE_MATERIAL = "materials/White.json"
M = "materials/buildings/"
# The finished model's parts; "wall" takes the building's Texture_ModelFinal.
PART_MATERIAL = {"roof": M + "Roof.json", "wood": M + "Wood.json", "stone": M + "Stone.json",
                 "dark": M + "Dark.json", "glass": M + "Glass.json", "sail": M + "Sail.json",
                 "water": M + "Water.json", "trim": M + "Trim.json", "band": M + "Band.json"}


def r3(v):
    return [round(x, 3) + 0.0 for x in v]


def cells(nx, nz, filled=False):
    """Grid cells of an nx by nz rectangle: all of them, or its outline walked once around."""
    if filled or nx <= 2 or nz <= 2:
        return [(i, j) for j in range(nz) for i in range(nx)]
    out = [(i, 0) for i in range(nx)] + [(nx - 1, j) for j in range(1, nz)]
    out += [(i, nz - 1) for i in range(nx - 2, -1, -1)] + [(0, j) for j in range(nz - 2, 0, -1)]
    return out


class Model:
    def __init__(self, wall):
        self.wall = wall  # material of the finished walls (Texture_ModelFinal)
        self.pieces = []  # dict(pos, size, part, shape, rot, merge)
        self.solids = []  # finished-model-only parts: dict(pos, size, part, shape, rot)
        self.flags = []  # (x, y, z): foot of a flag pole
        self.decor = []  # children of the root shown at all times (water under a bridge or ship)

    def brick(self, x, y, z, size=(B, H, B), part="wall", shape="Box", rot=None, merge=None, stage=0):
        """A piece whose bottom is at height y. Stage 0 is laid course by course from the ground;
        a later stage after it, in the order modelled (what hangs off the building, like sails)."""
        merge = shape == "Box" and rot is None if merge is None else merge
        self.pieces.append(dict(pos=(x, y + size[1] / 2, z), size=tuple(size), part=part, shape=shape, rot=rot, merge=merge,
                                stage=stage))

    def solid(self, x, y, z, size, part="wall", shape="Box", rot=None):
        self.solids.append(dict(pos=(x, y + size[1] / 2, z), size=tuple(size), part=part, shape=shape, rot=rot))

    def course(self, k, nx, nz, cx=0.0, cz=0.0, filled=False, skip=None, part="wall", y0=0.0, from_middle=False):
        """One course of an nx by nz rectangle; from_middle lays it outwards from the middle, so
        that a course reaching out past the one below always leans on a laid brick."""
        order = cells(nx, nz, filled)
        if from_middle:
            order.sort(key=lambda c: abs(c[0] - (nx - 1) / 2))
        for i, j in order:
            if skip and skip(i, j):
                continue
            self.brick(cx + (i - (nx - 1) / 2) * B, y0 + k * H, cz + (j - (nz - 1) / 2) * B, (B, H, B), part)

    def walls(self, k0, courses, nx, nz, cx=0.0, cz=0.0, skip=None, part="wall", y0=0.0):
        for k in range(k0, k0 + courses):
            self.course(k, nx, nz, cx, cz, skip=(lambda i, j, k=k: skip(i, j, k)) if skip else None, part=part, y0=y0)

    def gable_roof(self, k0, nx, nz, cx=0.0, cz=0.0, overhang=1, part="roof", y0=0.0):
        """A roof stepping inwards along x with its ridge along z; the gable ends are walled."""
        for r in range((nx + 1) // 2):
            rows = {r, nx - 1 - r}
            for i in sorted(rows):
                for j in range(-overhang, nz + overhang):
                    self.brick(cx + (i - (nx - 1) / 2) * B, y0 + (k0 + r) * H, cz + (j - (nz - 1) / 2) * B, part=part)
            for i in range(r + 1, nx - 1 - r):
                for j in (0, nz - 1):
                    self.brick(cx + (i - (nx - 1) / 2) * B, y0 + (k0 + r) * H, cz + (j - (nz - 1) / 2) * B)
        return k0 + (nx + 1) // 2

    def round_course(self, y, cx, cz, radius, size, part="wall"):
        """Cubes of edge `size` around a circle, each turned to face outwards."""
        n = max(6, round(2 * math.pi * radius / (size * 1.02)))
        for a in range(n):
            ang = 2 * math.pi * a / n
            self.brick(cx + radius * math.sin(ang), y, cz + radius * math.cos(ang), (size, size, size), part,
                       rot=(0, math.degrees(ang), 0))

    def flag(self, x, y, z):
        self.flags.append((x, y, z))


# ---------------------------------------------------------------------------------------------
# The sixteen buildings, smallest first. Coordinates: x across the camera's view, z away from it,
# y up; the footprint is centred on the site.

def cottage():
    """The first lesson: small enough to be built alone in well under a minute."""
    m = Model(M + "Plaster.json")
    nx, nz = 4, 3
    door = lambda i, j, k: j == 0 and i in (1, 2) and k < 2
    m.walls(0, 3, nx, nz, skip=door)
    top = m.gable_roof(3, nx, nz, overhang=0)
    m.course(top - 1, 1, 1, cx=1.0 * B, cz=0.5 * B, part="stone", y0=0)
    m.solid(0, 0, -(nz / 2) * B + 0.02, (2 * B - 0.1, 2 * H - 0.05, 0.06), "wood")
    m.flag(1.0 * B, top * H, 0.5 * B)
    return m


def watchtower():
    m = Model(M + "Stone.json")
    n = 4
    m.walls(0, 10, n, n, skip=lambda i, j, k: (j == 0 and i in (1, 2) and k < 3) or (k in (6, 7) and (i, j) in ((0, 1), (3, 2), (1, 3))))
    m.course(10, n + 2, n + 2, filled=True, part="wood")
    m.course(11, n + 2, n + 2, skip=lambda i, j: (i + j) % 2 == 1)
    m.course(11, 2, 2)
    m.course(12, 2, 2, part="roof")
    m.solid(0, 0, -n / 2 * B + 0.02, (2 * B - 0.1, 3 * H - 0.05, 0.06), "wood")
    m.flag(0, 13 * H, 0)
    return m


def barn():
    m = Model(M + "Barn.json")
    nx, nz = 8, 6
    door = lambda i, j, k: j == 0 and 2 <= i <= 5 and k < 4
    m.walls(0, 5, nx, nz, skip=lambda i, j, k: door(i, j, k) or (k == 3 and i in (0, nx - 1) and j in (2, 3)))
    top = m.gable_roof(5, nx, nz, part="roof")
    m.solid(0, 0, -nz / 2 * B + 0.02, (4 * B - 0.1, 4 * H - 0.05, 0.06), "wood")
    m.solid(0, 0, -nz / 2 * B + 0.01, (0.12, 4 * H - 0.05, 0.08), "trim")
    m.flag(0, top * H, 0)
    return m


def windmill():
    m = Model(M + "Plaster.json")
    m.walls(0, 4, 5, 5, skip=lambda i, j, k: j == 0 and i == 2 and k < 3)
    m.walls(4, 4, 4, 4)
    m.walls(8, 3, 3, 3)
    m.course(11, 3, 3, filled=True, part="roof")
    m.brick(0, 12 * H, 0, (B, H, B), "roof")
    # Sails, laid once the tower stands: four arms growing out from the hub on the front face
    # together, each a spar and a lattice of cubes.
    hub = (0, 9.5 * H, -1.5 * B - 0.45)
    m.brick(hub[0], hub[1] - 0.3, hub[2], (0.6, 0.6, 0.6), "wood", stage=1)
    cube = 0.34
    arms = [math.radians(45 + 90 * arm) for arm in range(4)]
    for s in range(1, 9):
        for ang in arms:
            ux, uy, px, py = math.cos(ang), math.sin(ang), -math.sin(ang), math.cos(ang)  # along the arm, across it
            for off in (0, 1, 2) if s > 2 else (0,):
                d = s * cube * 1.02
                x, y = hub[0] + ux * d + px * off * cube, hub[1] + uy * d + py * off * cube
                m.brick(x, y - cube / 2, hub[2] - 0.1, (cube, cube, cube), "sail" if off else "wood",
                        rot=(0, 0, math.degrees(ang)), stage=1)
    for ang in arms:
        ux, uy, px, py = math.cos(ang), math.sin(ang), -math.sin(ang), math.cos(ang)
        length = 8.5 * cube * 1.02
        m.solid(hub[0] + ux * length / 2, hub[1] + uy * length / 2 - 0.05, hub[2] - 0.1,
                (length, 0.1, 0.1), "wood", rot=(0, 0, math.degrees(ang)))
        m.solid(hub[0] + ux * (length / 2 + cube) + px * 1.5 * cube, hub[1] + uy * (length / 2 + cube) + py * 1.5 * cube - 0.02,
                hub[2] - 0.08, (length - 2 * cube, 2 * cube, 0.04), "sail", rot=(0, 0, math.degrees(ang)))
    m.solid(0, 0, -2.5 * B + 0.02, (B - 0.1, 3 * H - 0.05, 0.06), "wood")
    m.flag(0, 13 * H, 0)
    return m


def bridge():
    m = Model(M + "Stone.json")
    n, depth, deck = 18, 4, 6
    span = 5.5  # half width of the arch opening, in cells
    for k in range(deck):
        y_top = (k + 1) * H
        for i in range(n):
            x = (i - (n - 1) / 2)
            # The arch: an ellipse under the deck; the ends ramp down to the ground.
            under = 0.0 if abs(x) >= span else (deck - 1.2) * H * math.sqrt(1 - (x / span) ** 2)
            ramp = (deck) * H * min(1.0, (n / 2 - abs(x)) / 3.0)
            if y_top <= under + 1e-6 or k * H >= ramp - 1e-6:
                continue
            for j in range(depth):
                m.brick(x * B, k * H, (j - (depth - 1) / 2) * B)
    for i in range(2, n - 2):
        if i % 2 == 0 or i in (2, n - 3):
            for j in (0, depth - 1):
                m.brick((i - (n - 1) / 2) * B, deck * H, (j - (depth - 1) / 2) * B, part="trim")
    for i in (2, n - 3):
        for j in (0, depth - 1):
            m.brick((i - (n - 1) / 2) * B, (deck + 1) * H, (j - (depth - 1) / 2) * B, part="dark")
    m.decor.append(dict(name="Stream", pos=(0, 0.012, 0), size=(2 * span * B - 0.4, 0.02, depth * B + 9), part="water"))
    m.flag(-(n / 2 - 2.5) * B, (deck + 2) * H, -B)
    m.flag((n / 2 - 2.5) * B, (deck + 2) * H, -B)
    return m


def chapel():
    m = Model(M + "Plaster.json")
    nx, nz = 5, 9
    window = lambda i, j, k: k in (2, 3) and i in (0, nx - 1) and j in (2, 4, 6)
    m.walls(0, 5, nx, nz, cz=0.5 * B, skip=lambda i, j, k: window(i, j, k) or (j == 0 and i == 2 and k < 3))
    m.gable_roof(5, nx, nz, cz=0.5 * B, overhang=0)
    # Steeple before the front gable, with its spire.
    sz = -(nz / 2) * B - B
    m.walls(0, 11, 3, 3, cz=sz, skip=lambda i, j, k: (j == 0 and i == 1 and k < 3) or (k == 9 and i == 1 and j in (0, 2)))
    m.course(11, 3, 3, cz=sz, filled=True, part="roof")
    m.brick(0, 12 * H, sz, (B, H, B), "roof")
    m.brick(0, 13 * H, sz, (0.5, 3 * H, 0.5), "roof", shape="Cone", merge=False)
    m.solid(0, 13 * H, sz, (0.5, 3 * H, 0.5), "roof", shape="Cone")
    for j in (1, 3, 5, 7):  # buttresses
        for side in (-1, 1):
            for k in range(3):
                m.brick(side * (nx / 2 + 0.5) * B, k * H, (j - (nz - 1) / 2 + 0.5) * B, (B, H, B * 0.6), "stone")
    m.solid(0, 0, sz - 1.5 * B + 0.02, (B - 0.1, 3 * H - 0.05, 0.06), "wood")
    m.flag(0, 16 * H, sz)
    return m


def town_hall():
    m = Model(M + "Plaster.json")
    nx, nz = 12, 6
    windows = lambda i, j, k: k in (1, 3) and ((j == 0 and i % 3 == 1 and i not in (4, 7)) or (j == nz - 1 and i % 3 == 1))
    m.walls(0, 5, nx, nz, skip=lambda i, j, k: windows(i, j, k) or (j == 0 and i in (5, 6) and k < 3))
    m.course(5, nx + 2, nz + 2, part="trim")
    m.course(6, nx, nz, part="roof")
    m.course(7, nx - 2, nz - 2, part="roof")
    m.course(8, nx - 4, nz - 4, filled=True, part="roof")
    # Clock tower over the middle.
    m.walls(9, 7, 3, 3)
    m.brick(0, 13 * H, -1.5 * B - 0.06, (0.9, 0.9, 0.12), "glass", shape="Cylinder", rot=(90, 0, 0))
    m.course(16, 5, 5, part="trim")
    m.course(17, 3, 3, filled=True, part="roof")
    m.brick(0, 18 * H, 0, (B, H, B), "roof")
    # Porch: columns and steps.
    for x in (-1.5, -0.5, 0.5, 1.5):
        for k in range(1, 4):
            m.brick(x * 1.6 * B, k * H, -(nz / 2 + 1) * B, (0.4, H, 0.4), "trim")
    m.course(0, 6, 2, cz=-(nz / 2 + 1) * B, filled=True, part="stone")
    m.course(4, 6, 2, cz=-(nz / 2 + 1) * B, filled=True, part="roof")
    m.solid(0, 0, -nz / 2 * B + 0.02, (2 * B - 0.1, 3 * H - 0.05, 0.06), "wood")
    m.flag(0, 19 * H, 0)
    return m


def castle_keep():
    m = Model(M + "Stone.json")
    n = 7
    corner = lambda i, j: i in (0, n - 1) and j in (0, n - 1)
    slits = lambda i, j, k: k in (4, 7) and ((i == 3 and j in (0, n - 1)) or (j == 3 and i in (0, n - 1)))
    m.walls(0, 10, n, n, skip=lambda i, j, k: corner(i, j) or slits(i, j, k) or (j == 0 and i in (2, 3, 4) and k < 4))
    m.course(10, n - 2, n - 2, skip=lambda i, j: (i + j) % 2 == 1)
    # Corner turrets, a little taller than the keep, each with a pointed roof.
    for sx in (-1, 1):
        for sz in (-1, 1):
            cx, cz = sx * (n - 1) / 2 * B, sz * (n - 1) / 2 * B
            m.walls(0, 12, 2, 2, cx + sx * 0.25 * B, cz + sz * 0.25 * B)
            m.brick(cx + sx * 0.25 * B, 12 * H, cz + sz * 0.25 * B, (1.6 * B, 4 * H, 1.6 * B), "roof", shape="Cone", merge=False)
            m.solid(cx + sx * 0.25 * B, 12 * H, cz + sz * 0.25 * B, (1.6 * B, 4 * H, 1.6 * B), "roof", shape="Cone")
    m.solid(0, 0, -n / 2 * B + 0.02, (3 * B - 0.1, 4 * H - 0.05, 0.06), "wood")
    m.flag(0, 10 * H, 0)
    m.flag(-(n - 0.5) / 2 * B, 16 * H, -(n - 0.5) / 2 * B)
    m.flag((n - 0.5) / 2 * B, 16 * H, -(n - 0.5) / 2 * B)
    return m


def fisher_hut():
    """The second world's first lesson: a hut on short stilts with a jetty, built alone in under a minute."""
    m = Model(M + "Whitewash.json")
    for x in (-1.5, 1.5):
        for z in (-1, 1):
            m.brick(x * B, 0, z * B, (0.35, H, 0.35), "wood")
    m.course(1, 4, 3, filled=True, part="wood")
    m.walls(2, 2, 4, 3, skip=lambda i, j, k: j == 0 and i == 1)
    top = m.gable_roof(4, 4, 3, part="roof", overhang=0)
    # Jetty out to the front.
    for i in (0, 1):
        m.brick((i - 0.5) * B, 1 * H, -2.5 * B, (B, H * 0.6, B), "wood")
    m.decor.append(dict(name="Pool", pos=(0, 0.012, -1 * B), size=(4 * B + 3, 0.02, 6 * B + 2), part="water"))
    m.solid(-0.5 * B, 2 * H, -1.5 * B + 0.02, (B - 0.1, 2 * H - 0.05, 0.06), "dark")
    m.flag(0, top * H, 0)
    return m


def lighthouse():
    m = Model(M + "Whitewash.json")
    m.course(0, 4, 4, filled=False, part="stone")
    m.course(1, 4, 4, filled=False, part="stone")
    cube, rings = 0.55, 14
    stripe = lambda k: "band" if k // 3 % 2 else "wall"
    for k in range(rings):
        m.round_course(2 * H + k * cube, 0, 0, 1.25 - 0.015 * k, cube, stripe(k))
    # The finished shaft stands straight at the rings' mean width, one solid per stripe: rings each a
    # little narrower than the one below would show a pale lit ledge along every seam.
    width = 2 * (1.25 - 0.015 * (rings - 1) / 2) + cube
    for k in range(0, rings, 3):
        tall = min(3, rings - k) * cube
        m.solid(0, 2 * H + k * cube, 0, (width, tall, width), stripe(k), shape="Cylinder")
    top = 2 * H + rings * cube
    m.round_course(top, 0, 0, 1.45, 0.45, "dark")
    m.solid(0, top, 0, (3.35, 0.45, 3.35), "dark", shape="Cylinder")
    for a in range(6):  # lantern posts
        ang = 2 * math.pi * a / 6
        for k in range(3):
            m.brick(1.0 * math.sin(ang), top + k * 0.35, 1.0 * math.cos(ang), (0.18, 0.35, 0.18), "dark")
    m.solid(0, top, 0, (1.9, 1.05, 1.9), "glass", shape="Cylinder")
    m.brick(0, top + 1.05, 0, (2.4, 1.0, 2.4), "band", shape="Cone", merge=False)
    m.solid(0, top + 1.05, 0, (2.4, 1.0, 2.4), "band", shape="Cone")
    m.solid(0, 2 * H, -1.22, (0.6, 1.0, 0.12), "wood")
    m.flag(0, top + 2.0, 0)
    return m


def temple():
    m = Model(M + "Marble.json")
    nx, nz = 9, 6
    m.course(0, nx + 2, nz + 2, part="stone")
    m.course(1, nx, nz, filled=True, part="stone")
    columns = [(i, j) for i in range(0, nx, 2) for j in (0, nz - 1)] + [(i, j) for i in (0, nx - 1) for j in (2, 3)]
    for k in range(2, 8):
        for i, j in columns:
            m.brick((i - (nx - 1) / 2) * B, k * H, (j - (nz - 1) / 2) * B, (0.5, H, 0.5), "wall", shape="Cylinder", merge=False)
    for i, j in columns:
        m.solid((i - (nx - 1) / 2) * B, 2 * H, (j - (nz - 1) / 2) * B, (0.5, 6 * H, 0.5), shape="Cylinder")
    m.walls(2, 5, nx - 4, nz - 4, skip=lambda i, j, k: j == 0 and i in (2,) and k < 5)
    m.course(8, nx, nz)
    # Pediment: the gable faces the camera.
    m.gable_roof(9, nx, nz, overhang=0, part="roof")
    m.solid(0, 2 * H, -(nz - 4) / 2 * B + 0.02, (B - 0.1, 4 * H - 0.05, 0.06), "dark")
    m.flag(-(nx - 1) / 2 * B, 13 * H, 0)
    m.flag((nx - 1) / 2 * B, 13 * H, 0)
    return m


def ship():
    m = Model(M + "Hull.json")
    # Hull courses, lengths along x and widths along z; it rides on its keel.
    hull = [(10, 1), (13, 3), (15, 4), (16, 4), (16, 4)]
    for k, (nx, nz) in enumerate(hull):
        bow = 0.5 * (16 - nx) * B * 0.4
        m.course(k, nx, nz, cx=bow, part="wall", from_middle=True)
    m.course(4, 14, 2, cx=0, filled=True, part="wood")
    m.course(5, 16, 4, skip=lambda i, j: (i + j) % 2 == 1 and 0 < i < 15, part="trim")
    # Stern cabin.
    m.walls(5, 2, 3, 4, cx=-6 * B, part="wood")
    m.course(7, 3, 4, cx=-6 * B, filled=True, part="roof")
    # Masts with their sails, facing the camera.
    for mx, tall in ((-1.5 * B, 12), (3.5 * B, 14)):
        for k in range(tall):
            m.brick(mx, 5 * H + k * 0.35, 0, (0.26, 0.35, 0.26), "wood")
        for row in range(4):
            width = 5 - (row == 3)
            for c in sorted(range(width), key=lambda c: abs(c - (width - 1) / 2)):  # from the mast outwards
                m.brick(mx + (c - (width - 1) / 2) * 0.55, 5 * H + 2.2 * 0.35 + row * 0.55 + 1.0, -0.25, (0.55, 0.55, 0.12), "sail")
        m.flag(mx, 5 * H + tall * 0.35, 0)
    for s in range(4):  # bowsprit
        m.brick((8 + s * 0.6) * B, 4.5 * H + s * 0.15, 0, (0.45, 0.2, 0.2), "wood")
    m.decor.append(dict(name="Water", pos=(0, 0.012, 0), size=(18 * B + 3, 0.02, 4 * B + 2.2), part="water"))
    return m


def step_pyramid():
    m = Model(M + "Sandstone.json")
    for step in range(6):
        n = 13 - 2 * step
        for k in range(2):
            m.course(2 * step + k, n, n, skip=lambda i, j, n=n: j == 0 and abs(i - (n - 1) / 2) < 1, filled=n <= 3)
    # Stair up the front face, then the shrine on top.
    for s in range(12):
        for i in (-0.5, 0.5):
            m.brick(i * B, s * H, -(13 / 2 - 0.5 - s / 2) * B, (B, H, B), "trim")
    m.walls(12, 3, 3, 3, skip=lambda i, j, k: j == 0 and i == 1 and k < 14)
    m.course(15, 5, 5, part="roof")
    m.course(16, 3, 3, filled=True, part="roof")
    m.flag(0, 17 * H, 0)
    return m


def pagoda():
    m = Model(M + "Lacquer.json")
    m.course(0, 9, 9, part="stone")
    y = 1
    for size in (7, 6, 5, 4, 3):
        m.walls(y, 2, size, size, skip=lambda i, j, k, s=size: j == 0 and i == s // 2 and k == y)
        m.course(y + 2, size + 2, size + 2, part="roof")
        corners = [(0, 0), (size + 3, 0), (0, size + 3), (size + 3, size + 3)]
        for i, j in corners:  # upturned eaves
            m.brick((i - (size + 3) / 2) * B * 0.95, (y + 2.6) * H, (j - (size + 3) / 2) * B * 0.95, (0.4, 0.3, 0.4), "roof")
        m.course(y + 3, size, size, part="roof", filled=size <= 3)
        y += 4
    for k in range(5):
        m.brick(0, y * H + k * 0.3, 0, (0.3, 0.3, 0.3), "trim")
    m.solid(0, y * H, 0, (0.12, 1.5, 0.12), "trim")
    m.flag(0, y * H + 1.5, 0)
    return m


def palace():
    m = Model(M + "Whitewash.json")
    n = 9
    arch = lambda i, j, k: (j == 0 and 3 <= i <= 5 and k < 4) or (k == 2 and (i in (1, 7) or j in (2, 6)) and (i in (0, n - 1) or j in (0, n - 1)))
    m.walls(0, 6, n, n, skip=arch)
    m.course(6, n, n, filled=False, part="trim")
    m.course(6, n - 2, n - 2, part="roof")
    # Drum and dome over the middle, cubes turned outwards.
    cube = 0.5
    y = 7 * H
    for k in range(3):
        m.round_course(y + k * cube, 0, 0, 1.6, cube)
        m.solid(0, y + k * cube, 0, (3.7, cube, 3.7), shape="Cylinder")
    y += 3 * cube
    rings = 7
    for k in range(rings):
        radius = 1.65 * math.cos(math.asin((k + 0.5) / rings))
        m.round_course(y + k * cube * 0.8, 0, 0, max(radius, 0.3), cube, "roof")
    m.solid(0, y - 1.65 + cube * 0.4, 0, (3.6, 3.6, 3.6), "roof", shape="Sphere")
    m.solid(0, y, 0, (3.9, 0.1, 3.9), "trim", shape="Cylinder")  # a cornice standing out plainly round the drum
    top = y + rings * cube * 0.8
    # Minarets at the corners.
    for sx in (-1, 1):
        for sz in (-1, 1):
            cx, cz = sx * (n / 2 + 0.7) * B, sz * (n / 2 + 0.7) * B
            for k in range(14):
                m.brick(cx, k * 0.4, cz, (0.45, 0.4, 0.45), "wall")
            m.brick(cx, 14 * 0.4, cz, (B, 0.2, B), "trim")
            m.brick(cx, 14 * 0.4 + 0.2, cz, (0.6, 0.8, 0.6), "roof", shape="Cone", merge=False)
            m.solid(cx, 14 * 0.4 + 0.2, cz, (0.6, 0.8, 0.6), "roof", shape="Cone")
            m.flag(cx, 14 * 0.4 + 1.0, cz)
    m.solid(0, 0, -n / 2 * B + 0.02, (3 * B - 0.1, 4 * H - 0.05, 0.06), "dark")
    m.flag(0, top + 0.1, 0)
    return m


def fortress():
    m = Model(M + "Stone.json")
    nx, nz = 15, 11
    corner = lambda i, j: i in (0, nx - 1) and j in (0, nz - 1)
    gate = lambda i, j, k: j == 0 and 6 <= i <= 8 and k < 3
    m.walls(0, 4, nx, nz, skip=lambda i, j, k: corner(i, j) or gate(i, j, k))
    m.course(4, nx, nz, skip=lambda i, j: corner(i, j) or (i + j) % 2 == 1 or (j == 0 and 5 <= i <= 9))
    for sx in (-1, 1):
        for sz in (-1, 1):
            cx, cz = sx * (nx - 1) / 2 * B, sz * (nz - 1) / 2 * B
            m.walls(0, 6, 2, 2, cx + sx * 0.25 * B, cz + sz * 0.25 * B)
            m.course(6, 3, 3, cx + sx * 0.25 * B, cz + sz * 0.25 * B, skip=lambda i, j: (i + j) % 2 == 1)
    # Gatehouse over the gate.
    gz = -(nz - 1) / 2 * B - 1.5 * B
    for sx in (-1, 1):
        m.walls(0, 6, 2, 2, sx * 2.5 * B, gz)
    m.walls(4, 2, 3, 2, 0, gz)
    m.course(6, 7, 1, 0, gz, skip=lambda i, j: i % 2 == 1)
    # Keep at the back.
    kz = 1.0 * B
    m.walls(0, 10, 5, 5, 0, kz, skip=lambda i, j, k: (j == 0 and i == 2 and k < 3) or (k in (5, 8) and i == 2 and j in (0, 4)))
    m.course(10, 5, 5, 0, kz, skip=lambda i, j: (i + j) % 2 == 1)
    m.walls(10, 3, 2, 2, 0, kz, part="stone")
    m.brick(0, 13 * H, kz, (1.6 * B, 4 * H, 1.6 * B), "roof", shape="Cone", merge=False)
    m.solid(0, 13 * H, kz, (1.6 * B, 4 * H, 1.6 * B), "roof", shape="Cone")
    m.solid(0, 0, gz - B + 0.02, (3 * B - 0.1, 3 * H - 0.05, 0.06), "wood")
    m.flag(0, 17 * H, kz)
    for sx in (-1, 1):
        m.flag(sx * ((nx - 1) / 2 + 0.25) * B, 7 * H, -((nz - 1) / 2 + 0.25) * B)
    return m


# Each world's buildings in level order, (name, maker, bonus coins in the finale); they grow with the levels.
WORLDS = {
    "World1": [("Cottage", cottage, False), ("Watchtower", watchtower, True), ("Barn", barn, False), ("Windmill", windmill, True),
               ("Bridge", bridge, False), ("Chapel", chapel, True), ("TownHall", town_hall, False), ("CastleKeep", castle_keep, True)],
    "World2": [("FisherHut", fisher_hut, False), ("Lighthouse", lighthouse, True), ("Ship", ship, False), ("Temple", temple, True),
               ("StepPyramid", step_pyramid, False), ("Pagoda", pagoda, True), ("Palace", palace, False), ("Fortress", fortress, True)],
}


# ---------------------------------------------------------------------------------------------

def merged(pieces):
    """Box pieces of one part merged into runs along x, then z, then y."""
    boxes = [dict(pos=list(p["pos"]), size=list(p["size"]), part=p["part"]) for p in pieces]
    for axis in (0, 2, 1):
        others = [a for a in range(3) if a != axis]
        groups = {}
        for b in boxes:
            key = (b["part"],) + tuple(round(b["pos"][a], 3) for a in others) + tuple(round(s, 3) for s in b["size"])
            groups.setdefault(key, []).append(b)
        out = []
        for key in sorted(groups, key=str):
            run = sorted(groups[key], key=lambda b: b["pos"][axis])
            current = None
            for b in run:
                if current and abs(b["pos"][axis] - (current["pos"][axis] + current["size"][axis] / 2) - b["size"][axis] / 2) < 1e-4 \
                        and abs(b["size"][axis] - current["unit"]) < 1e-6:
                    lo = current["pos"][axis] - current["size"][axis] / 2
                    current["size"][axis] += b["size"][axis]
                    current["pos"][axis] = lo + current["size"][axis] / 2
                else:
                    current = dict(pos=list(b["pos"]), size=list(b["size"]), part=b["part"], unit=b["size"][axis])
                    out.append(current)
        boxes = [dict(pos=b["pos"], size=b["size"], part=b["part"]) for b in out]
    return boxes


def shape_component(shape):
    holder = {"type": "MeshHolder", "Shape": shape}
    if shape in ("Cylinder", "Cone"):
        holder.update(Radius=0.5, Height=1)
    if shape == "Sphere":
        holder.update(Radius=0.5)
    return holder


def part_object(name, p, material):
    o = {"name": name, "position": r3(p["pos"])}
    if p.get("rot"):
        o["rotation"] = r3(p["rot"])
    o["scale"] = r3(p["size"])
    o["components"] = [shape_component(p.get("shape", "Box")), {"type": "MeshRenderer", "Material": material}]
    return o


def extent(parts):
    lo = [min(p["pos"][a] - p["size"][a] / 2 for p in parts) for a in range(3)]
    hi = [max(p["pos"][a] + p["size"][a] / 2 for p in parts) for a in range(3)]
    return lo, hi


def ground_plan(parts):
    """(x0, z0, x1, z1) that the parts take on the ground, a part turned about the vertical axis
    by the box round it."""
    xs, zs = [], []
    for p in parts:
        turn = math.radians((p.get("rot") or (0, 0, 0))[1])
        c, s = abs(math.cos(turn)), abs(math.sin(turn))
        hx, hz = (c * p["size"][0] + s * p["size"][2]) / 2, (s * p["size"][0] + c * p["size"][2]) / 2
        xs += [p["pos"][0] - hx, p["pos"][0] + hx]
        zs += [p["pos"][2] - hz, p["pos"][2] + hz]
    return min(xs), min(zs), max(xs), max(zs)


def building(name, m, bonus):
    root = "/" + name
    # Lowest first, in modelling order within a course (later stages after): the laying order.
    pieces = sorted(m.pieces, key=lambda p: (p["stage"], round(p["pos"][1] - p["size"][1] / 2, 3) if p["stage"] == 0 else 0))
    lo, hi = extent(pieces)
    base = [p for p in pieces if p["pos"][1] - p["size"][1] / 2 < 0.5]
    (fx0, _, fz0), (fx1, _, fz1) = extent(base)
    w, d, h = fx1 - fx0, fz1 - fz0, hi[1]
    fcx, fcz = (fx0 + fx1) / 2, (fz0 + fz1) / 2

    layout = []
    for n, p in enumerate(pieces):
        o = part_object("P%d" % n, p, PIECE_MATERIAL)
        o["components"].append({"type": "BoxCollider"})
        layout.append(o)

    material = lambda part: m.wall if part == "wall" else PART_MATERIAL[part]
    complete, final = [], []
    for n, b in enumerate(merged([p for p in pieces if p["merge"]]) + m.solids):
        o = part_object("%s%d" % (b["part"].capitalize(), n), b, material(b["part"]))
        complete.append(o)
        if b["part"] == "wall":
            final.append(root + "/Building_Complete/" + o["name"])
    flags = []
    for n, (x, y, z) in enumerate(m.flags):
        complete.append(part_object("Pole%d" % n, dict(pos=(x, y + 0.7, z), size=(0.07, 1.4, 0.07), shape="Cylinder"), PART_MATERIAL["dark"]))
        complete.append(part_object("Flag%d" % n, dict(pos=(x + 0.33, y + 1.15, z), size=(0.6, 0.4, 0.04)), PIECE_MATERIAL))
        flags.append(root + "/Building_Complete/Flag%d" % n)

    # Tower points round what a character standing there could walk into (the bricks below head
    # height: a hull wider than its keel, eaves or sails reaching out over the footprint), result
    # points in a row before the footprint (the player in the middle).
    tx0, tz0, tx1, tz1 = ground_plan([p for p in pieces if p["pos"][1] - p["size"][1] / 2 < HEAD])
    quarter = (tz1 - tz0) / 4
    towers = [(tx0 - 1.3, fcz - quarter), (tx1 + 1.3, fcz - quarter), (tx0 - 1.3, fcz + quarter), (tx1 + 1.3, fcz + quarter),
              (fcx, tz1 + 1.3)]
    # Clear of the water in front (a river under a bridge, a harbour pool): nobody stands in it.
    row = min([fz0 - 2.6] + [x["pos"][2] - x["size"][2] / 2 - 1.3 for x in m.decor if x["part"] == "water"])
    results = [(fcx + x, row) for x in (0, -1.3, 1.3, -2.6, 2.6, -3.9)]

    # The building shot: three-quarter view from the front left, the whole model in frame.
    pitch, yaw = 24.0, 28.0
    centre = [(lo[0] + hi[0]) / 2, hi[1] * 0.45, (lo[2] + hi[2]) / 2]
    radius = 0.5 * math.dist(lo, hi)
    dist = 2.3 * radius + 3
    fwd = (math.sin(math.radians(yaw)) * math.cos(math.radians(pitch)), -math.sin(math.radians(pitch)),
           math.cos(math.radians(yaw)) * math.cos(math.radians(pitch)))
    camera = [centre[a] - fwd[a] * dist for a in range(3)]

    frame = 0.1
    yellow = "materials/Yellow.json"
    cadre = [part_object("Front", dict(pos=(fcx, 0.02, fz0 - 0.25), size=(w + 0.6, 0.04, frame)), yellow),
             part_object("Back", dict(pos=(fcx, 0.02, fz1 + 0.25), size=(w + 0.6, 0.04, frame)), yellow),
             part_object("Left", dict(pos=(fx0 - 0.25, 0.02, fcz), size=(frame, 0.04, d + 0.6)), yellow),
             part_object("Right", dict(pos=(fx1 + 0.25, 0.02, fcz), size=(frame, 0.04, d + 0.6)), yellow)]
    decor = [part_object(x["name"], x, PART_MATERIAL[x["part"]]) for x in m.decor]
    bricks = len(pieces)
    return {
        "name": name, "tag": "Building",
        "components": [
            {"type": "BoxCollider", "Size": r3([w + 1, h, d + 1]), "Center": r3([fcx, h / 2, fcz])},
            # Carved from the start: characters walk round the site while it is built, not through it.
            {"type": "NavObstacle", "Size": r3([w + 0.5, h, d + 0.5]), "Center": r3([fcx, h / 2, fcz])},
            {"type": "Building",
             "Coins": "templates/buildings/Coin.json" if bonus else None,
             "Cadre_Building": root + "/Cadre_Building",
             "Building_Complete": root + "/Building_Complete",
             "Point_Tower": [root + "/Point_Tower/T%d" % i for i in range(len(towers))],
             "Point_Result": [root + "/Point_Result/R%d" % i for i in range(len(results))],
             "Point_Coins": root + "/Point_Coins",
             "Timer": 0.5 if bricks < 160 else 0.4 if bricks < 320 else 0.3,
             "OffSetCamera": r3(camera), "AngleCamera": r3([pitch, yaw, 0]),
             "SizeCollider": r3([w + 0.5, h, d + 0.5]),
             "Model_Final": final, "Flag": flags, "Texture_ModelFinal": m.wall,
             "Bonus": "Yes" if bonus else "None"}],
        "children": decor + [
            {"name": "Point_Tower", "children": [{"name": "T%d" % i, "position": r3([x, 0, z])} for i, (x, z) in enumerate(towers)]},
            {"name": "Point_Result", "children": [{"name": "R%d" % i, "position": r3([x, 0, z])} for i, (x, z) in enumerate(results)]},
            {"name": "Point_Coins", "position": r3([fcx, h + 1, fz0 - 1])},
            {"name": "Cadre_Building", "children": cadre},
            {"name": "Building_Complete", "active": False, "children": complete},
            {"name": "Layout",
             "components": [{"type": "Test", "Prefab": "templates/buildings/Brick.json",
                             "Appearance": "animation/controllers/BrickAppear.json",
                             "SizeColliderTest": r3([(hi[a] - lo[a]) / 2 + 1 for a in range(3)]),
                             "OffSet": r3([(hi[a] + lo[a]) / 2 for a in range(3)])}],
             "children": layout},
        ],
    }


def check(name, m):
    spots = [tuple(round(c, 2) for c in p["pos"]) for p in m.pieces]
    twice = len(spots) - len(set(spots))
    assert twice == 0, "%s: %d pieces share a place with another" % (name, twice)
    lo, _ = extent(m.pieces)
    assert lo[1] > -1e-6, "%s: a piece reaches under the ground" % name


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    os.makedirs(os.path.join(assets, "models"), exist_ok=True)
    for world, buildings in WORLDS.items():
        previous = 0
        for name, make, bonus in buildings:
            m = make()
            check(name, m)
            count = len(m.pieces)
            assert count > previous, "%s: %d bricks, no more than the building before it in %s" % (name, count, world)
            previous = count
            path = os.path.join(assets, "models", name + ".json")
            with open(path, "w") as out:
                out.write(fmt(building(name, m, bonus)) + "\n")
            print("%s: %d pieces" % (path, count))


if __name__ == "__main__":
    main()
