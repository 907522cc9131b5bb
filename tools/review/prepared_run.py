"""The game's data as the review and balance tools read it, and a prepared store to play from:
the world and level, and the city a player arriving there would have (each earlier building at
its own site, its flags in the palette's colours in turn)."""
import json
import os
import sqlite3

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
WORLDS = ["World1", "World2"]
GAME = os.path.join(ROOT, "build", "ci", "src", "app", "stonewright")


def read_json(path):
    with open(path) as f:
        return json.load(f)


def game_of(scene):
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c["type"] == "MainGame":
                return c
    raise SystemExit("no MainGame in the world scene")


def find(objects, path):
    """The object at an object path such as /Levels/Level1."""
    names = path.strip("/").split("/")
    for o in objects:
        if o["name"] == names[0]:
            return o if len(names) == 1 else find(o.get("children", []), "/".join(names[1:]))
    raise SystemExit("no object " + path)


def site_of(level_root):
    for o in level_root.get("children", []):
        if o.get("tag") == "Point Building":
            return o["position"]
    raise SystemExit(level_root["name"] + " has no Point Building")


def building_shot(template_path):
    """The building shot's camera offset and angles, and the first result point, of a template."""
    t = read_json(os.path.join(ASSETS, template_path))
    site = next(c for c in t["components"] if c["type"] == "Building")
    r0 = find(t["children"], "Point_Result/R0")["position"]
    return site["OffSetCamera"], site["AngleCamera"], r0


def prepare_store(path, world, level, sites, palette):
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)")
    rows = [("World", world, None), ("Level", level, None), ("LevelProgress", world * len(sites) + level + 1, None),
            ("FirstLaunch", 1, None)]
    for n in range(level):
        x, y, z = sites[n]
        r, g, b = palette[n % len(palette)][:3]
        rows.append(("DataBuildingPosition%d" % n, None, json.dumps({"x": x, "y": y, "z": z})))
        rows.append(("DataBuildingColor%d" % n, None, json.dumps({"r": r, "g": g, "b": b, "a": 1})))
    db.executemany("INSERT INTO prefs VALUES(?, ?, ?)", rows)
    db.commit()
    db.close()


def overlay_assets(work):
    """An asset folder that is the game's own but for the world scenes, which are written per picture."""
    root = os.path.join(work, "assets")
    os.makedirs(os.path.join(root, "scenes"))
    for entry in os.listdir(ASSETS):
        if entry != "scenes":
            os.symlink(os.path.join(ASSETS, entry), os.path.join(root, entry))
    for entry in os.listdir(os.path.join(ASSETS, "scenes")):
        os.symlink(os.path.join(ASSETS, "scenes", entry), os.path.join(root, "scenes", entry))
    return root
