import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fmt import write
LIMBS = ['Body/ArmL', 'Body/ArmR', 'Body/LegL', 'Body/LegR']

def track(path, prop, keys):
    return {'path': path, 'property': prop, 'keys': [{'time': t, 'value': v} for t, v in keys]}

def rest(except_paths=()):
    """Tracks holding the limbs and the body at rest, so a state does not inherit the last pose."""
    tracks = [track(p, 'rotation', [(0, [0, 0, 0])]) for p in LIMBS + ['Body/Head'] if p not in except_paths]
    if 'Body' not in except_paths:
        tracks += [track('Body', 'position', [(0, [0, 0, 0])]), track('Body', 'rotation', [(0, [0, 0, 0])])]
    return tracks

def clip(name, length, loop, tracks, events=()):
    c = {'name': name, 'length': length, 'loop': loop, 'tracks': tracks}
    if events: c['events'] = [{'time': t, 'operation': op} for t, op in events]
    write(f'animation/clips/character/{name}.json', c)

# Only the crack keys the hammer, and it ends where the template holds it: a thrown hammer leaves no
# track pointing at a missing child.
def rest_but(*paths):
    return rest(paths)

# Idle: a slow breath in the arms.
clip('Idle', 2.0, True, rest_but('Body/ArmL', 'Body/ArmR') + [
    track('Body/ArmL', 'rotation', [(0, [0, 0, -4]), (1, [0, 0, -7]), (2, [0, 0, -4])]),
    track('Body/ArmR', 'rotation', [(0, [0, 0, 4]), (1, [0, 0, 7]), (2, [0, 0, 4])])])

# Run: legs and arms swing in opposition, the body bobs twice per cycle.
S = 40
clip('Run', 0.6, True, rest_but('Body/ArmL', 'Body/ArmR', 'Body/LegL', 'Body/LegR', 'Body') + [
    track('Body/LegL', 'rotation', [(0, [-S, 0, 0]), (0.3, [S, 0, 0]), (0.6, [-S, 0, 0])]),
    track('Body/LegR', 'rotation', [(0, [S, 0, 0]), (0.3, [-S, 0, 0]), (0.6, [S, 0, 0])]),
    track('Body/ArmL', 'rotation', [(0, [S, 0, 0]), (0.3, [-S, 0, 0]), (0.6, [S, 0, 0])]),
    track('Body/ArmR', 'rotation', [(0, [-S, 0, 0]), (0.3, [S, 0, 0]), (0.6, [-S, 0, 0])]),
    track('Body', 'position', [(0, [0, 0, 0]), (0.15, [0, 0.08, 0]), (0.3, [0, 0, 0]), (0.45, [0, 0.08, 0]), (0.6, [0, 0, 0])]),
    track('Body', 'rotation', [(0, [8, 0, 0])])])

# Crack: the hammer goes up over the head and comes down on the stone in front.
clip('Crack', 0.8, False, rest_but('Body/ArmR', 'Body/ArmL', 'Body/ArmR/Hand/Hammer', 'Body') + [
    track('Body/ArmR', 'rotation', [(0, [0, 0, 0]), (0.2, [-100, 0, 0]), (0.4, [-170, 0, 0]), (0.55, [-45, 0, 0]), (0.8, [0, 0, 0])]),
    track('Body/ArmL', 'rotation', [(0, [0, 0, 0]), (0.4, [-30, 0, -10]), (0.55, [-40, 0, 0]), (0.8, [0, 0, 0])]),
    track('Body/ArmR/Hand/Hammer', 'rotation', [(0, [90, 0, 0]), (0.4, [60, 0, 0]), (0.55, [150, 0, 0]), (0.8, [90, 0, 0])]),
    track('Body', 'rotation', [(0, [0, 0, 0]), (0.4, [-8, 0, 0]), (0.55, [18, 0, 0]), (0.8, [0, 0, 0])])],
    [(0.55, 'CrackingStone'), (0.78, 'ResetAfterCraft')])

# Build: both arms reach forward and lay a brick, again and again.
clip('Build', 0.8, True, rest_but('Body/ArmL', 'Body/ArmR', 'Body') + [
    track('Body/ArmL', 'rotation', [(0, [-50, 0, 0]), (0.4, [-95, 0, 0]), (0.8, [-50, 0, 0])]),
    track('Body/ArmR', 'rotation', [(0, [-50, 0, 0]), (0.4, [-95, 0, 0]), (0.8, [-50, 0, 0])]),
    track('Body', 'rotation', [(0, [10, 0, 0]), (0.4, [22, 0, 0]), (0.8, [10, 0, 0])])])

# Victory: arms up, waving, little jumps.
clip('Victory', 0.8, True, rest_but('Body/ArmL', 'Body/ArmR', 'Body') + [
    track('Body/ArmL', 'rotation', [(0, [0, 0, -150]), (0.4, [0, 0, -170]), (0.8, [0, 0, -150])]),
    track('Body/ArmR', 'rotation', [(0, [0, 0, 150]), (0.4, [0, 0, 170]), (0.8, [0, 0, 150])]),
    track('Body', 'position', [(0, [0, 0, 0]), (0.2, [0, 0.35, 0]), (0.4, [0, 0, 0]), (0.8, [0, 0, 0])])])

# Shoot: the hammer arm winds back and throws forward.
clip('Shoot', 1.0, False, rest_but('Body/ArmR', 'Body') + [
    track('Body/ArmR', 'rotation', [(0, [0, 0, 0]), (0.3, [-90, 0, 0]), (0.5, [-170, 0, 0]), (0.65, [-80, 0, 0]), (1.0, [0, 0, 0])]),
    track('Body', 'rotation', [(0, [0, 0, 0]), (0.5, [-10, 0, 0]), (0.65, [15, 0, 0]), (1.0, [0, 0, 0])])],
    [(0.62, 'ShootHammer')])

# Lose: head down, shoulders dropped, body sagging.
clip('Lose', 1.0, False, rest_but('Body/Head', 'Body/ArmL', 'Body/ArmR', 'Body') + [
    track('Body/Head', 'rotation', [(0, [0, 0, 0]), (0.6, [35, 0, 0])]),
    track('Body/ArmL', 'rotation', [(0, [0, 0, 0]), (0.6, [-10, 0, 8])]),
    track('Body/ArmR', 'rotation', [(0, [0, 0, 0]), (0.6, [-10, 0, -8])]),
    track('Body', 'position', [(0, [0, 0, 0]), (0.6, [0, -0.12, 0])]),
    track('Body', 'rotation', [(0, [0, 0, 0]), (0.6, [12, 0, 0])])])

def fall(name, direction):
    # Topples over from the feet, lies still a moment, then gets back up.
    down = 85 * direction
    clip(name, 2.0, False, rest_but('Body', 'Body/ArmL', 'Body/ArmR') + [
        track('Body', 'rotation', [(0, [0, 0, 0]), (0.35, [down, 0, 0]), (1.3, [down, 0, 0]), (1.8, [0, 0, 0])]),
        track('Body', 'position', [(0, [0, 0, 0]), (0.35, [0, 0.15, 0]), (1.3, [0, 0.15, 0]), (1.8, [0, 0, 0])]),
        track('Body/ArmL', 'rotation', [(0, [0, 0, 0]), (0.35, [0, 0, -80]), (1.3, [0, 0, -80]), (1.8, [0, 0, 0])]),
        track('Body/ArmR', 'rotation', [(0, [0, 0, 0]), (0.35, [0, 0, 80]), (1.3, [0, 0, 80]), (1.8, [0, 0, 0])])],
        [(1.95, 'GettingUP')])
fall('Fall01', -1)
fall('Fall02', 1)

# Drunk: reeling from side to side with the arms out.
clip('Drunk', 1.6, False, rest_but('Body', 'Body/ArmL', 'Body/ArmR', 'Body/Head') + [
    track('Body', 'rotation', [(0, [0, 0, 0]), (0.3, [0, 0, 14]), (0.7, [0, 0, -14]), (1.1, [0, 0, 10]), (1.5, [0, 0, 0])]),
    track('Body/Head', 'rotation', [(0, [0, 0, 0]), (0.5, [0, 0, -20]), (0.9, [0, 0, 20]), (1.5, [0, 0, 0])]),
    track('Body/ArmL', 'rotation', [(0, [0, 0, 0]), (0.3, [0, 0, -60]), (1.2, [0, 0, -50]), (1.5, [0, 0, 0])]),
    track('Body/ArmR', 'rotation', [(0, [0, 0, 0]), (0.3, [0, 0, 60]), (1.2, [0, 0, 50]), (1.5, [0, 0, 0])])],
    [(1.55, 'AfterDrunk')])

def controller(look, run_speed, build_speed):
    C = 'animation/clips/character/'
    states = [('Idle', 1), ('Run', run_speed), ('Build', build_speed), ('Crack', 1), ('Victory', 1), ('Shoot', 1),
              ('Lose', 1), ('Fall01', 1), ('Fall02', 1), ('Drunk', 1)]
    trig = lambda p: [{'parameter': p}]
    flag = lambda p, v: [{'parameter': p, 'equals': v}]
    transitions = [{'from': '*', 'to': to, 'conditions': trig(p)} for p, to in
                   [('Victory', 'Victory'), ('Lose', 'Lose'), ('Shoot', 'Shoot'), ('Fall01', 'Fall01'), ('Fall02', 'Fall02'),
                    ('Drunk Idle Variation', 'Drunk'), ('Rock', 'Crack')]]
    transitions += [
        {'from': 'Idle', 'to': 'Build', 'conditions': flag('Build', True)},
        {'from': 'Run', 'to': 'Build', 'conditions': flag('Build', True)},
        {'from': 'Build', 'to': 'Idle', 'conditions': flag('Build', False)},
        {'from': 'Idle', 'to': 'Run', 'conditions': flag('Run', True)},
        {'from': 'Run', 'to': 'Idle', 'conditions': flag('Run', False)}]
    transitions += [{'from': s, 'to': 'Idle', 'hasExitTime': True} for s in ('Crack', 'Shoot', 'Fall01', 'Fall02', 'Drunk')]
    write(f'animation/controllers/{look}.json', {
        'name': look,
        'parameters': [{'name': 'Run', 'type': 'bool'}, {'name': 'Build', 'type': 'bool'}] +
                      [{'name': t, 'type': 'trigger'} for t in ('Rock', 'Victory', 'Shoot', 'Lose', 'Fall01', 'Fall02', 'Drunk Idle Variation')],
        'states': [dict({'name': n, 'clip': C + n + '.json'}, **({'speed': s} if s != 1 else {})) for n, s in states],
        'defaultState': 'Idle', 'transitions': transitions})

controller('Human', 1.0, 1.0)
controller('Stickman', 1.25, 1.2)  # the lighter stick figure strides and lays faster
