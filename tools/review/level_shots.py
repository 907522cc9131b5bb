#!/usr/bin/env python3
"""Pictures of the whole game for a level designer: every level as it starts and every finished
building in the camera shot the game ends the level with, written to a folder, and a contact
sheet of them all.

    python3 tools/review/level_shots.py [--out DIR] [--sheet docs/levels.png] [--game PATH]

Each picture is taken by the game itself (--screenshot) with a saved progress prepared for it:
the world and level, and the city of the earlier levels (each at its own site, its flags in
the palette's colours in turn). A finished building is shown at the start of the level after it, with the camera
put where the building shot puts it; the last building of a world gets a copy of its world's last
level appended for that. Without a display it runs the game under xvfb-run."""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from prepared_run import ROOT, ASSETS, WORLDS, GAME, read_json, game_of, find, site_of, building_shot, prepare_store, overlay_assets

THUMB = 4  # the sheet shows every picture at a quarter of its size


# --- a prepared run of the game -----------------------------------------------------------------

def shoot(game, scene, store, picture, assets=None):
    command = [game, "--scene", scene, "--frames", "30", "--screenshot", picture, "--prefs", store, "--mute"]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"] + command
    env = dict(os.environ)
    if assets:
        env["STONEWRIGHT_ASSETS"] = assets
    run = subprocess.run(command, env=env, capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(picture):
        raise SystemExit("%s: the game did not take the picture:\n%s" % (picture, run.stderr))


def finished_scene(scene, n, offset, angles, r0):
    """The world scene set up to show building n finished: the level after it is played (one more
    level is appended when n is the last), its start overlay hidden, and the camera following the
    player from where the building shot frames the building."""
    scene = json.loads(json.dumps(scene))
    game = game_of(scene)
    levels = find(scene["objects"], "/Levels")
    if n + 1 >= len(game["Levels"]):
        extra = json.loads(json.dumps(find(scene["objects"], game["Levels"][-1])))
        extra["name"] = "Review"
        for o in extra["children"]:
            if o.get("tag") == "Point Building":  # out of the picture: only the finished one is looked at
                o["position"] = [o["position"][0], 0, o["position"][2] + 80]
        levels["children"].append(extra)
        game["Levels"].append("/Levels/Review")
        # every record is held to the length of Levels, not only the one this world plays
        for record in game["LevelSystem"]:
            for field in record:
                record[field].append(record[field][-1])
    camera = next(o for o in scene["objects"] if o.get("tag") == "MainCamera")
    camera["rotation"] = angles
    for c in camera["components"]:
        if c["type"] == "MainCamera":
            c["OffSet"] = [offset[a] - r0[a] for a in range(3)]
    find(scene["objects"], game["PanelMenu"])["active"] = False
    return scene


# --- pictures ------------------------------------------------------------------------------------

def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA picture, as the game writes them."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(path + ": not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(path + ": only 8-bit RGB or RGBA pictures without interlace are read")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                line[i] = (line[i] + ((line[i - bpp] if i >= bpp else 0) + prev[i]) // 2) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prev[i], prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3))
        prev = line
    return width, height, rows


def thumbnail(path):
    """The picture at 1/THUMB of its size, each pixel the mean of four samples of its block."""
    width, height, rows = read_png(path)
    out = []
    for ty in range(height // THUMB):
        y0, y1 = ty * THUMB + THUMB // 4, ty * THUMB + 3 * THUMB // 4
        line = bytearray()
        for tx in range(width // THUMB):
            x0, x1 = (tx * THUMB + THUMB // 4) * 3, (tx * THUMB + 3 * THUMB // 4) * 3
            for ch in range(3):
                line.append((rows[y0][x0 + ch] + rows[y0][x1 + ch] + rows[y1][x0 + ch] + rows[y1][x1 + ch]) // 4)
        out.append(bytes(line))
    return width // THUMB, height // THUMB, out


def write_png(path, width, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def contact_sheet(path, grid, gap=6):
    """grid: rows of picture paths; laid out with a dark gap between them."""
    thumbs = [[thumbnail(p) for p in row] for row in grid]
    tw, th = thumbs[0][0][0], thumbs[0][0][1]
    columns = max(len(r) for r in thumbs)
    width = columns * tw + (columns + 1) * gap
    background = bytes((40, 42, 48)) * width
    rows = [background] * gap
    for row in thumbs:
        for y in range(th):
            line = bytearray(bytes((40, 42, 48)) * gap)
            for _, _, pixels in row:
                line += pixels[y] + bytes((40, 42, 48)) * gap
            line += bytes((40, 42, 48)) * (width * 3 - len(line))
            rows.append(bytes(line))
        rows += [background] * gap
    write_png(path, width, rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "level-shots"), help="folder for the pictures")
    parser.add_argument("--sheet", default=os.path.join(ROOT, "docs", "levels.png"), help="contact sheet to write")
    parser.add_argument("--game", default=GAME)
    args = parser.parse_args()
    if not os.path.exists(args.game):
        raise SystemExit(args.game + ": no game; build it with cmake --build --preset ci --target stonewright")
    os.makedirs(args.out, exist_ok=True)

    work = tempfile.mkdtemp(prefix="level-shots-")
    try:
        store, assets = os.path.join(work, "progress.sqlite"), overlay_assets(work)
        grid = []
        for w, name in enumerate(WORLDS):
            scene = read_json(os.path.join(ASSETS, "scenes", name + ".json"))
            game = game_of(scene)
            sites = [site_of(find(scene["objects"], p)) for p in game["Levels"]]
            starts, finished = [], []
            for level in range(len(sites)):
                picture = os.path.join(args.out, "%s-Level%d-start.png" % (name, level + 1))
                prepare_store(store, w, level, sites, game["Colors"])
                shoot(args.game, name, store, picture)
                starts.append(picture)
                print(picture)
            for n, template in enumerate(game["LevelSystem"][w]["ListBuilding"][:len(sites)]):
                picture = os.path.join(args.out, "%s-Level%d-finished.png" % (name, n + 1))
                scene_file = os.path.join(assets, "scenes", name + ".json")
                os.remove(scene_file)
                with open(scene_file, "w") as f:
                    json.dump(finished_scene(scene, n, *building_shot(template)), f)
                prepare_store(store, w, n + 1, sites + [sites[-1]], game["Colors"])
                shoot(args.game, name, store, picture, assets)
                finished.append(picture)
                print(picture)
            grid += [starts, finished]
        os.makedirs(os.path.dirname(os.path.abspath(args.sheet)), exist_ok=True)
        contact_sheet(args.sheet, grid)
        print(args.sheet)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
