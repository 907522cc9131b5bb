#!/usr/bin/env python3
"""Measures the competitors' skill grades against the built-in player on one level.

For each grade the level is played headless with --autoplay for a number of seeds, with the
level's IntelligentCompetitors set to that grade in a temporary copy of the world scene, and the
runner's JSON line is averaged. Prints the Markdown table that docs/balance.md keeps.

  scripts/balance.py [--world 1] [--level 3] [--seeds 20] [--game build/ci/src/app/stonewright]
"""
import argparse, json, os, sqlite3, statistics, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GRADES = ['Low', 'Medium', 'High']


def asset_copy(tmp, world, level, grade):
    """An asset folder that shares everything but the world scene, whose level gets the grade."""
    assets = os.path.join(tmp, 'assets-' + grade)
    os.makedirs(os.path.join(assets, 'scenes'), exist_ok=True)
    source = os.path.join(ROOT, 'assets')
    for name in os.listdir(source):
        if name != 'scenes' and not os.path.exists(os.path.join(assets, name)):
            os.symlink(os.path.join(source, name), os.path.join(assets, name))
    for name in os.listdir(os.path.join(source, 'scenes')):
        with open(os.path.join(source, 'scenes', name)) as f:
            scene = json.load(f)
        if name == f'World{world}.json':
            for obj in scene['objects']:
                for comp in obj.get('components', []):
                    if comp['type'] == 'MainGame':
                        comp['LevelSystem'][world - 1]['IntelligentCompetitors'][level - 1] = grade
        with open(os.path.join(assets, 'scenes', name), 'w') as f:
            json.dump(scene, f)
    return assets


def store_at(path, world, level):
    for ext in ('', '-wal', '-shm'):
        if os.path.exists(path + ext):
            os.remove(path + ext)
    db = sqlite3.connect(path)
    db.execute('CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)')
    for key, value in (('World', world - 1), ('Level', level - 1), ('LevelProgress', level - 1), ('FirstLaunch', 1)):
        db.execute('INSERT INTO prefs VALUES (?, ?, NULL)', (key, value))
    db.commit()
    db.close()


def play(game, assets, store, world, level, seed):
    store_at(store, world, level)
    out = subprocess.run([game, '--headless', '--autoplay', '--levels', '1', '--seed', str(seed), '--scene', f'World{world}',
                          '--prefs', store], env=dict(os.environ, STONEWRIGHT_ASSETS=assets), capture_output=True, text=True,
                         check=True).stdout
    return json.loads([line for line in out.splitlines() if line.startswith('{')][-1])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--world', type=int, default=1)
    ap.add_argument('--level', type=int, default=3)
    ap.add_argument('--seeds', type=int, default=20)
    ap.add_argument('--game', default=os.path.join(ROOT, 'build/ci/src/app/stonewright'))
    args = ap.parse_args()
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for grade in GRADES:
            assets = asset_copy(tmp, args.world, args.level, grade)
            lines = [play(args.game, assets, os.path.join(tmp, 'prefs.sqlite'), args.world, args.level, s)
                     for s in range(1, args.seeds + 1)]
            rivals = [r for line in lines for r in line['race'][1:]]
            per_level_best = [max(r['bricks'] for r in line['race'][1:]) for line in lines]
            rate = statistics.mean(r['bricks'] / line['game_seconds'] * 60 for line in lines for r in line['race'][1:])
            rows.append((grade,
                         statistics.mean(r['bricks'] for r in rivals), statistics.pstdev(r['bricks'] for r in rivals), rate,
                         statistics.mean(per_level_best),
                         statistics.mean(line['race'][0]['bricks'] for line in lines),
                         sum(line['winner_slot'] == 0 for line in lines),
                         statistics.mean(line['game_seconds'] for line in lines),
                         statistics.mean(r['trips'] for r in rivals), statistics.mean(r['falls'] for r in rivals),
                         statistics.mean(r['drunk'] for r in rivals), len(lines)))
            print(f'{grade}: done', file=sys.stderr)
    print('| grade | bricks per competitor (mean ± sd) | per minute | best competitor | built-in player | player wins'
          ' | level seconds | trips | falls | drunk states | runs |')
    print('|---|---|---|---|---|---|---|---|---|---|---|')
    for g, mean, sd, rate, best, player, wins, secs, trips, falls, drunk, runs in rows:
        print(f'| {g} | {mean:.1f} ± {sd:.1f} | {rate:.1f} | {best:.1f} | {player:.1f} | {wins}/{runs} | {secs:.0f} |'
              f' {trips:.1f} | {falls:.2f} | {drunk:.2f} | {runs} |')


if __name__ == '__main__':
    main()
