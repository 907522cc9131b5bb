#!/usr/bin/env python3
"""Measures the game's balance with the built-in player, and prints the Markdown tables that
docs/balance.md keeps.

  scripts/balance.py levels [--seeds 10] [--jobs 2] [--game PATH]
      every level of both worlds, played from a store a player arriving there would have (the
      city of the earlier levels in place): the competitors' speed, game seconds, the built-in
      player's win rate and the bricks each slot laid.
  scripts/balance.py grades [--world 1] [--level 3] [--seeds 20] [--jobs 2] [--game PATH]
      one level with its competitors' skill grade set to Low, Medium and High in turn (in a
      temporary copy of the world scene).

Each run is `stonewright --headless --autoplay --levels 1 --seed S` on its own store; the
runner's JSON line is what is averaged.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'tools', 'review'))
from prepared_run import ASSETS, GAME, WORLDS, find, game_of, overlay_assets, prepare_store, read_json, site_of  # noqa: E402

GRADES = ['Low', 'Medium', 'High']


def world_scene(world):
    return read_json(os.path.join(ASSETS, 'scenes', WORLDS[world] + '.json'))


def competitor_speed(main, record, level):
    """The level's competitor speed in m/s: its own, or its first competitor template's agent speed."""
    speeds = record.get('CompetitorSpeed', [])
    if level < len(speeds):
        return speeds[level]
    rival = read_json(os.path.join(ASSETS, main[record['TypeCharacter'][level]][1]))
    return next(c['Speed'] for c in rival['components'] if c['type'] == 'NavAgent')


def play(game, work, world, level, seed, assets=None):
    """One level played to its end; the runner's result line."""
    scene = world_scene(world)
    main = game_of(scene)
    sites = [site_of(find(scene['objects'], p)) for p in main['Levels']]
    store = os.path.join(work, f'w{world}-l{level}-s{seed}-{os.getpid()}-{id(assets)}.sqlite')
    prepare_store(store, world, level, sites, main['Colors'])
    env = dict(os.environ)
    if assets:
        env['STONEWRIGHT_ASSETS'] = assets
    run = subprocess.run([game, '--headless', '--autoplay', '--levels', '1', '--seed', str(seed), '--scene',
                          WORLDS[world], '--prefs', store, '--mute'], env=env, capture_output=True, text=True)
    lines = [line for line in run.stdout.splitlines() if line.startswith('{')]
    if run.returncode != 0 or not lines:
        raise SystemExit(f'{WORLDS[world]} level {level + 1} seed {seed}: the runner failed:\n{run.stderr}')
    return json.loads(lines[-1])


def play_all(game, jobs, runs):
    """runs: (world, level, seed, assets) tuples; their result lines in the same order."""
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(lambda r: play(game, work, *r), runs))


def levels_table(args):
    rows = []
    for world, name in enumerate(WORLDS):
        main = game_of(world_scene(world))
        record = main['LevelSystem'][world]
        for level, template in enumerate(record['ListBuilding']):
            rows.append((world, level, os.path.splitext(os.path.basename(template))[0], record['NumberOfCompetitors'][level],
                         record['TypeCharacter'][level], record['IntelligentCompetitors'][level],
                         competitor_speed(main, record, level)))
    seeds = range(1, args.seeds + 1)
    results = play_all(args.game, args.jobs, [(w, l, s, None) for w, l, *_ in rows for s in seeds])
    print('| world | level | building | bricks | characters | grade | competitor speed | game seconds (median, min–max)'
          " | player wins | player's share | bricks per slot (player first) | unfinished |")
    print('|---|---|---|---|---|---|---|---|---|---|---|---|')
    for k, (world, level, building, n, kind, grade, speed) in enumerate(rows):
        lines = results[k * args.seeds:(k + 1) * args.seeds]
        secs = [line['game_seconds'] for line in lines]
        wins = sum(line['outcome'] == 'won' for line in lines)
        per_slot = ' · '.join(f"{statistics.mean(line['race'][s]['bricks'] for line in lines):.0f}" for s in range(n))
        unfinished = sum(line['outcome'] not in ('won', 'lost') for line in lines)
        share = statistics.mean(line['race'][0]['bricks'] / max(sum(line['bricks']), 1) for line in lines)
        print(f"| {WORLDS[world]} | {level + 1} | {building} | {sum(lines[0]['bricks'])} | {n} {kind} | "
              f"{grade if n > 1 else '—'} | {f'{speed:g} m/s' if n > 1 else '—'} | {statistics.median(secs):.0f} ({min(secs):.0f}–{max(secs):.0f}) | "
              f"{100 * wins / len(lines):.0f} % | {100 * share:.0f} % | {per_slot} | {unfinished} |")


def graded_assets(work, world, level, grade):
    """The game's assets but for the world scene, whose level's competitors get the grade."""
    assets = overlay_assets(os.path.join(work, grade))
    scene = world_scene(world)
    game_of(scene)['LevelSystem'][world]['IntelligentCompetitors'][level] = grade
    path = os.path.join(assets, 'scenes', WORLDS[world] + '.json')
    os.remove(path)
    with open(path, 'w') as f:
        json.dump(scene, f)
    return assets


def grades_table(args):
    world, level = args.world - 1, args.level - 1
    seeds = range(1, args.seeds + 1)
    with tempfile.TemporaryDirectory() as work:
        assets = {grade: graded_assets(work, world, level, grade) for grade in GRADES}
        results = play_all(args.game, args.jobs, [(world, level, s, assets[g]) for g in GRADES for s in seeds])
    print('| grade | bricks per competitor (mean ± sd) | per minute | best competitor | built-in player | player wins'
          ' | level seconds | trips | falls | drunk states | runs |')
    print('|---|---|---|---|---|---|---|---|---|---|---|')
    for k, grade in enumerate(GRADES):
        lines = results[k * args.seeds:(k + 1) * args.seeds]
        rivals = [r for line in lines for r in line['race'][1:]]
        rate = statistics.mean(r['bricks'] / line['game_seconds'] * 60 for line in lines for r in line['race'][1:])
        best = statistics.mean(max(r['bricks'] for r in line['race'][1:]) for line in lines)
        player = statistics.mean(line['race'][0]['bricks'] for line in lines)
        wins = sum(line['outcome'] == 'won' for line in lines)
        secs = statistics.mean(line['game_seconds'] for line in lines)
        mean = statistics.mean(r['bricks'] for r in rivals)
        sd = statistics.pstdev(r['bricks'] for r in rivals)
        trips, falls, drunk = (statistics.mean(r[key] for r in rivals) for key in ('trips', 'falls', 'drunk'))
        print(f'| {grade} | {mean:.1f} ± {sd:.1f} | {rate:.1f} | {best:.1f} | {player:.1f} | {wins}/{len(lines)} |'
              f' {secs:.0f} | {trips:.1f} | {falls:.2f} | {drunk:.2f} | {len(lines)} |')


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest='table', required=True)
    levels = sub.add_parser('levels', help='every level of both worlds')
    levels.add_argument('--seeds', type=int, default=10)
    grades = sub.add_parser('grades', help='one level under each skill grade')
    grades.add_argument('--world', type=int, default=1)
    grades.add_argument('--level', type=int, default=3)
    grades.add_argument('--seeds', type=int, default=20)
    for p in (levels, grades):
        p.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
        p.add_argument('--game', default=GAME)
    args = ap.parse_args()
    if not os.path.exists(args.game):
        raise SystemExit(args.game + ': no game; build it with cmake --build --preset ci --target stonewright')
    levels_table(args) if args.table == 'levels' else grades_table(args)


if __name__ == '__main__':
    main()
