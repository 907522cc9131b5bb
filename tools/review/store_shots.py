#!/usr/bin/env python3
"""The screenshots the AppStream metadata shows in software centres, taken by the game itself
(--screenshot) with a saved progress prepared for each: a level of World1 as it starts, the same
level's race under way with the built-in player steering, and a World2 level in a portrait window.

    python3 tools/review/store_shots.py [--out packaging/screenshots] [--game PATH]

The metadata names them under the project's screenshot address; publish the folder there. Without
a display it runs the game under xvfb-run."""
import argparse
import os
import shutil
import subprocess
import tempfile

from prepared_run import ROOT, ASSETS, GAME, read_json, game_of, find, site_of, prepare_store

# (file, world, level index, window, extra options): the level shows its city of earlier buildings.
SHOTS = [
    ("level-start.png", 0, 3, "1280x720", ["--frames", "30"]),
    ("race.png", 0, 3, "1280x720", ["--autoplay", "--frames", "900"]),
    ("portrait.png", 1, 2, "720x1280", ["--frames", "30"]),
]


def take(game, world, level, window, extra, store, picture):
    name = "World%d" % (world + 1)
    scene = read_json(os.path.join(ASSETS, "scenes", name + ".json"))
    rules = game_of(scene)
    sites = [site_of(find(scene["objects"], p)) for p in rules["Levels"]]
    prepare_store(store, world, level, sites, rules["Colors"])
    command = [game, "--scene", name, "--window", window, "--mute", "--prefs", store, "--screenshot", picture] + extra
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1920x1920x24"] + command
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(picture):
        raise SystemExit("%s: the game did not take the picture:\n%s" % (picture, run.stderr))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "packaging", "screenshots"))
    parser.add_argument("--game", default=GAME)
    args = parser.parse_args()
    if not os.path.exists(args.game):
        raise SystemExit(args.game + ": no game; build it with cmake --build --preset ci --target stonewright")
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="store-shots-")
    try:
        for picture, world, level, window, extra in SHOTS:
            out = os.path.join(args.out, picture)
            take(args.game, world, level, window, extra, os.path.join(work, "progress.sqlite"), out)
            print(out)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
