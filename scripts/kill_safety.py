#!/usr/bin/env python3
"""Kills headless autoplay runs at random moments and checks that saved progress is never lost
or torn.

Each round plays one level from the store as it stands, and kills the game either at a random
moment of the run or right as it reports a level's result (when progress is written). After each
kill the store must pass SQLite's integrity check, and its progress ("World", "Level",
"LevelProgress") must be exactly what it was before the round or exactly what an uninterrupted
run of that round leaves; anything else is counted as torn, a lower level counter as lost.

  python3 scripts/kill_safety.py --rounds 1000 [--game build/ci/src/app/stonewright] [--seed 1]

Needs python3 (with its sqlite3 module) and a built game; it is not part of the test run.
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

KEYS = ("World", "Level", "LevelProgress")


def progress(store):
    """The progress keys as stored, read with SQLite itself; None when the file is unusable."""
    if not os.path.exists(store):
        return {key: None for key in KEYS}
    db = sqlite3.connect(f"file:{store}?mode=ro", uri=True)
    try:
        if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
            return None
        rows = dict(db.execute("SELECT key, int_value FROM prefs WHERE key IN (?, ?, ?)", KEYS).fetchall())
        return {key: rows.get(key) for key in KEYS}
    except sqlite3.DatabaseError:
        return None
    finally:
        db.close()


def command(game, store, seed):
    return [game, "--headless", "--autoplay", "--levels", "1", "--seed", str(seed), "--prefs", store]


def copy_store(source, target):
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(target + suffix):
            os.remove(target + suffix)
        if os.path.exists(source + suffix):
            shutil.copyfile(source + suffix, target + suffix)


def uninterrupted(game, store, seed, scratch):
    """The progress one whole round leaves, played on a copy of the store."""
    copy_store(store, scratch)
    started = time.monotonic()
    subprocess.run(command(game, scratch, seed), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return progress(scratch), time.monotonic() - started


def killed_round(game, store, seed, at_result, delay):
    """Plays a round and kills it: at the first result line, or after `delay` seconds."""
    run = subprocess.Popen(command(game, store, seed), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if at_result:
        run.stdout.readline()
    else:
        time.sleep(delay)
    run.send_signal(signal.SIGKILL)
    run.wait()
    run.stdout.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=100)
    parser.add_argument("--game", default="build/ci/src/app/stonewright")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    random.seed(args.seed)
    folder = tempfile.mkdtemp(prefix="sw_kill_")
    store, scratch = os.path.join(folder, "prefs.sqlite"), os.path.join(folder, "scratch.sqlite")
    expected = {}  # progress before a round -> (progress after it, wall seconds)
    counts = {"rounds": 0, "at_result": 0, "kept_old": 0, "got_new": 0, "torn": 0, "lost": 0, "damaged": 0}
    try:
        for _ in range(args.rounds):
            before = progress(store)
            key = tuple(before.items())
            if key not in expected:
                expected[key] = uninterrupted(args.game, store, args.seed, scratch)
            after_whole, seconds = expected[key]
            at_result = random.random() < 0.5
            killed_round(args.game, store, args.seed, at_result, random.uniform(0, seconds))
            after = progress(store)
            counts["rounds"] += 1
            counts["at_result"] += at_result
            if after is None:
                counts["damaged"] += 1
                print(f"damaged store after a kill, progress was {before}", file=sys.stderr)
                break
            if after == before:
                counts["kept_old"] += 1
            elif after == after_whole:
                counts["got_new"] += 1
            else:
                counts["torn"] += 1
                print(f"torn: {before} -> {after}, whole round gives {after_whole}", file=sys.stderr)
            if (after.get("LevelProgress") or 0) < (before.get("LevelProgress") or 0):
                counts["lost"] += 1
            if counts["rounds"] % 25 == 0:
                print(" ".join(f"{name}={value}" for name, value in counts.items()), file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(folder)
    print(" ".join(f"{name}={value}" for name, value in counts.items()))
    return 0 if counts["torn"] == counts["lost"] == counts["damaged"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
