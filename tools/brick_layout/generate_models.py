#!/usr/bin/env python3
"""Writes the building models assets/models/Building1..4.json: a Building root with its points,
frame and finished model, and a "Layout" child holding the modelled brick pieces course by course
(bottom first, which is the laying order). Run brick_layout on each to get the templates."""
import json
import math
import os
import sys

BRICK = (0.5, 0.3, 0.5)  # piece size: x, course height, z
PIECE_MATERIAL = "materials/White.json"


def centre(i, n):
    return (i - (n - 1) / 2) * BRICK[0]


def course_y(k):
    return BRICK[1] / 2 + k * BRICK[1]


def ring(nx, nz):
    """Grid cells of the outline of an nx by nz rectangle, walked once around."""
    cells = [(i, 0) for i in range(nx)]
    cells += [(nx - 1, j) for j in range(1, nz)]
    cells += [(i, nz - 1) for i in range(nx - 2, -1, -1)]
    cells += [(0, j) for j in range(nz - 2, 0, -1)]
    return cells


def filled(nx, nz):
    return [(i, j) for j in range(nz) for i in range(nx)]


class Model:
    def __init__(self):
        self.pieces = []  # (x, y, z)

    def course(self, k, cells, nx, nz, dx=0.0, dz=0.0, skip=lambda i, j: False):
        for i, j in cells:
            if not skip(i, j):
                self.pieces.append((round(centre(i, nx) + dx, 3), round(course_y(k), 3), round(centre(j, nz) + dz, 3)))


def house():
    m, nx, nz = Model(), 8, 6
    door = lambda i, j: j == 0 and i in (3, 4)
    for k in range(5):
        m.course(k, ring(nx, nz), nx, nz, skip=door if k < 3 else (lambda i, j: False))
    # Gable roof: two slopes stepping inwards along x, full depth.
    for r in range(4):
        cells = [(r, j) for j in range(nz)] + [(nx - 1 - r, j) for j in range(nz)]
        m.course(5 + r, cells, nx, nz)
    return m, (nx * BRICK[0], 9 * BRICK[1], nz * BRICK[2])


def tower():
    m, nx, nz = Model(), 5, 5
    door = lambda i, j: j == 0 and i == 2
    for k in range(12):
        m.course(k, ring(nx, nz), nx, nz, skip=door if k < 2 else (lambda i, j: False))
    battlement = [c for n, c in enumerate(ring(nx, nz)) if n % 2 == 0]
    m.course(12, battlement, nx, nz)
    return m, (nx * BRICK[0], 13 * BRICK[1], nz * BRICK[2])


def wall_with_gate():
    m, wall = Model(), 16
    gate = lambda i, j: 6 <= i <= 9
    towerx = (wall / 2 + 1.5) * BRICK[0]
    for k in range(8):
        if k < 6:
            m.course(k, filled(wall, 1), wall, 1, skip=gate if k < 4 else (lambda i, j: False))
        elif k == 6:
            m.course(k, [(i, 0) for i in range(0, wall, 2)], wall, 1)
        for side in (-1, 1):
            m.course(k, ring(3, 3), 3, 3, dx=side * towerx)
    for side in (-1, 1):
        m.course(8, [c for n, c in enumerate(ring(3, 3)) if n % 2 == 0], 3, 3, dx=side * towerx)
    width = 2 * towerx + 3 * BRICK[0]
    return m, (width, 9 * BRICK[1], 3 * BRICK[2])


def temple():
    m = Model()
    m.course(0, filled(10, 8), 10, 8)
    m.course(1, filled(8, 6), 8, 6)
    columns = [(i, j) for i in (0, 3, 4, 7) for j in (0, 5)]
    for k in range(2, 7):
        m.course(k, columns, 8, 6)
    m.course(7, ring(8, 6), 8, 6)
    m.course(8, ring(6, 4), 6, 4)
    m.course(9, filled(4, 2), 4, 2)
    return m, (10 * BRICK[0], 10 * BRICK[1], 8 * BRICK[2])


def box(name, position, scale, material, shape="Box"):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshHolder", "Shape": shape}, {"type": "MeshRenderer", "Material": material}]}


def building(name, model, size, bonus):
    w, h, d = size
    root = "/" + name
    pieces = [{"name": "P%d" % n, "position": list(p), "scale": list(BRICK),
               "components": [{"type": "MeshHolder", "Shape": "Box"},
                              {"type": "MeshRenderer", "Material": PIECE_MATERIAL},
                              {"type": "BoxCollider"}]}
              for n, p in enumerate(model.pieces)]
    side, front = w / 2 + 1.2, d / 2 + 1.2
    towers = [(-side, -0.8), (side, -0.8), (-side, 1.2), (side, 1.2), (0, front)]
    results = [((i - 2.5) * 1.2, -(d / 2 + 2.5)) for i in range(6)]
    frame = 0.08
    cadre = [box("Front", [0, 0.02, -d / 2 - 0.2], [w + 0.5, 0.04, frame], "materials/Yellow.json"),
             box("Back", [0, 0.02, d / 2 + 0.2], [w + 0.5, 0.04, frame], "materials/Yellow.json"),
             box("Left", [-w / 2 - 0.2, 0.02, 0], [frame, 0.04, d + 0.5], "materials/Yellow.json"),
             box("Right", [w / 2 + 0.2, 0.02, 0], [frame, 0.04, d + 0.5], "materials/Yellow.json")]
    complete = [box("Body", [0, h * 0.4, 0], [w, h * 0.8, d], "materials/White.json"),
                box("Top", [0, h * 0.9, 0], [w * 0.6, h * 0.2, d * 0.6], "materials/White.json"),
                box("Pole", [0, h + 0.6, 0], [0.08, 1.2, 0.08], "materials/White.json"),
                box("Flag", [0.3, h + 1.0, 0], [0.5, 0.35, 0.04], "materials/Red.json")]
    dist = max(w, d) + 9
    height = h + 6
    pitch = math.degrees(math.atan2(height - h / 2, dist))
    r3 = lambda v: [round(x, 3) for x in v]
    return {
        "name": name, "tag": "Building",
        "components": [
            {"type": "BoxCollider", "Size": r3([w + 1, h, d + 1]), "Center": r3([0, h / 2, 0])},
            # Carved from the start: characters walk round the site while it is built, not through it.
            {"type": "NavObstacle", "Size": r3([w + 0.5, h, d + 0.5]), "Center": r3([0, h / 2, 0])},
            {"type": "Building",
             "Coins": "templates/buildings/Coin.json" if bonus else None,
             "Cadre_Building": root + "/Cadre_Building",
             "Building_Complete": root + "/Building_Complete",
             "Point_Tower": [root + "/Point_Tower/T%d" % i for i in range(len(towers))],
             "Point_Result": [root + "/Point_Result/R%d" % i for i in range(len(results))],
             "Point_Coins": root + "/Point_Coins",
             "Timer": 0.5,
             "OffSetCamera": r3([0, height, -dist]),
             "AngleCamera": r3([pitch, 0, 0]),
             "SizeCollider": r3([w + 0.5, h, d + 0.5]),
             "Model_Final": [root + "/Building_Complete/" + n for n in ("Body", "Top", "Pole")],
             "Flag": [root + "/Building_Complete/Flag"],
             "Texture_ModelFinal": "materials/White.json",
             "Bonus": "Yes" if bonus else "None"}],
        "children": [
            {"name": "Point_Tower", "children": [{"name": "T%d" % i, "position": r3([x, 0, z])}
                                                  for i, (x, z) in enumerate(towers)]},
            {"name": "Point_Result", "children": [{"name": "R%d" % i, "position": r3([x, 0, z])}
                                                   for i, (x, z) in enumerate(results)]},
            {"name": "Point_Coins", "position": r3([0, h + 1, -d / 2 - 1])},
            {"name": "Cadre_Building", "children": [dict(c, position=r3(c["position"]), scale=r3(c["scale"])) for c in cadre]},
            {"name": "Building_Complete", "active": False,
             "children": [dict(c, position=r3(c["position"]), scale=r3(c["scale"])) for c in complete]},
            {"name": "Layout",
             "components": [{"type": "Test", "Prefab": "templates/buildings/Brick.json",
                             "Appearance": "animation/controllers/BrickAppear.json",
                             "SizeColliderTest": r3([w / 2 + 1, h / 2 + 1, d / 2 + 1]),
                             "OffSet": r3([0, h / 2, 0])}],
             "children": pieces},
        ],
    }


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    for n, (make, bonus) in enumerate([(house, False), (tower, True), (wall_with_gate, False), (temple, True)], 1):
        model, size = make()
        assert 100 <= len(model.pieces) <= 300, (make.__name__, len(model.pieces))
        assert len(set(model.pieces)) == len(model.pieces), make.__name__ + ": two pieces in one place"
        path = os.path.join(assets, "models", "Building%d.json" % n)
        with open(path, "w") as out:
            json.dump(building("Building%d" % n, model, size, bonus), out, indent=1)
            out.write("\n")
        print("%s: %d pieces" % (path, len(model.pieces)))


if __name__ == "__main__":
    main()
