import json, math, os, random, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'brick_layout'))
from fmt import write
from materials import PALETTE
from generate_models import WORLDS
SC = 'materials/scenery/'

def obj(name, pos=None, rot=None, comps=None, children=None, active=True, tag=None, scale=None):
    o = {'name': name}
    if tag: o['tag'] = tag
    if not active: o['active'] = False
    if pos is not None: o['position'] = pos
    if rot is not None: o['rotation'] = rot
    if scale is not None: o['scale'] = scale
    if comps: o['components'] = comps
    if children: o['children'] = children
    return o

def shape(kind, mat, **kw): return [dict(type='MeshHolder', Shape=kind, **kw), {'type': 'MeshRenderer', 'Material': mat}]

# Each world is one long stretch of land; the sites of its levels stand in a row along x, so the
# city of earlier levels grows to the left of the current site. Every level root repeats the
# world's ground and scenery, so the city stands on the same land whichever level is played.
MODELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'models')
STONE_GAP = 7.5    # from a building's footprint to the centre of each stone group
GROUP_RADIUS = 2.5  # stones lie within this of their group's centre
SEARCH = 1.5        # a character's stone search radius (the templates' Radius)
# A character's first stone hit must be its own colour: groups stay out of each other's search.
GROUP_SPACING = 2 * (GROUP_RADIUS + SEARCH) + 1
LANE = 3.0          # clear walking room between a stone group and a city building
ARC = (-160, -20)    # directions of the stone groups round the site (0 = +x, -90 = towards the camera)

def footprint(name):
    """(centre x, centre z, width, depth) of a building model's site collider, and its result points."""
    with open(os.path.join(MODELS, name + '.json')) as f:
        model = json.load(f)
    box = next(c for c in model['components'] if c['type'] == 'BoxCollider')
    points = next(c for c in model['children'] if c['name'] == 'Point_Result')['children']
    return (box['Center'][0], box['Center'][2], box['Size'][0] - 1, box['Size'][2] - 1), [p['position'] for p in points]

def site_row(buildings, counts):
    """Site x positions: each far enough from the one before that this level's stones leave a lane."""
    xs, previous = [], None
    for name, n in zip(buildings, counts):
        foot, _ = footprint(name)
        cx, w = foot[0], foot[2]
        if previous is None: xs.append(0.0)
        else: xs.append(round(xs[-1] + previous + w / 2 + stone_ring(foot, n)[0] + GROUP_RADIUS + LANE + 1 - cx, 1))
        previous = w / 2 + cx
    return xs

# The ground's collider reaches far below its drawn slab, top face shared: a brick of a collapse
# meets it at up to 10 m/s, a fifth of a metre per physics step, and a thin one would let it through.
GROUND_DEPTH = 10

def ground(look, x0, x1):
    size = [x1 - x0, 0.2, look['z1'] - look['z0']]
    centre = [(x0 + x1) / 2, -0.1, (look['z0'] + look['z1']) / 2]
    collider = {'type': 'BoxCollider', 'Size': [size[0], GROUND_DEPTH, size[2]], 'Center': [0, (size[1] - GROUND_DEPTH) / 2, 0]}
    return obj('Ground', centre, None, [{'type': 'MeshHolder', 'Shape': 'Box', 'Size': size},
                                        {'type': 'MeshRenderer', 'Material': SC + look['ground']},
                                        collider,
                                        {'type': 'NavArea', 'Kind': 'Walkable', 'Size': size}])

def blocking(name, pos, rot, size, parts):
    """A scenery prop that characters and agents walk round."""
    centre = [0, size[1] / 2, 0]
    return obj(name, pos, rot, [{'type': 'BoxCollider', 'Size': size, 'Center': centre},
                                {'type': 'NavArea', 'Kind': 'Obstacle', 'Size': [size[0] + 0.2, size[1], size[2] + 0.2], 'Center': centre}], parts)

def conifer(name, pos, rng):
    h = rng.uniform(0.9, 1.3)
    leaves = SC + rng.choice(['Leaves.json', 'LeavesDark.json'])
    return blocking(name, pos, [0, rng.uniform(0, 360), 0], [0.6, 2.4 * h, 0.6],
                    [obj('Trunk', [0, 0.6 * h, 0], None, shape('Cylinder', SC + 'Trunk.json', Radius=0.2, Height=1.2 * h)),
                     obj('Leaves', [0, 2.0 * h, 0], None, shape('Cone', leaves, Radius=1.1, Height=2.0 * h)),
                     obj('Top', [0, 2.9 * h, 0], None, shape('Cone', leaves, Radius=0.75, Height=1.3 * h))])

def round_tree(name, pos, rng):
    h = rng.uniform(0.9, 1.2)
    leaves = SC + rng.choice(['Leaves.json', 'Shrub.json'])
    return blocking(name, pos, [0, rng.uniform(0, 360), 0], [0.6, 2.6 * h, 0.6],
                    [obj('Trunk', [0, 0.8 * h, 0], None, shape('Cylinder', SC + 'Trunk.json', Radius=0.18, Height=1.6 * h)),
                     obj('Crown', [0, 2.3 * h, 0], None, shape('Sphere', leaves, Radius=1.05 * h)),
                     obj('Side', [0.5, 1.9 * h, 0.3], None, shape('Sphere', leaves, Radius=0.7 * h))])

def palm(name, pos, rng):
    h = rng.uniform(2.6, 3.4)
    lean = rng.uniform(-8, 8)
    fronds = [obj(f'Frond{k}', [0, h, 0], [0, k * 72 + rng.uniform(-10, 10), 0], None,
                  [obj('Leaf', [0, -0.25, 0.9], [25, 0, 0], shape('Box', SC + 'Palm.json', Size=[0.45, 0.06, 1.9]))]) for k in range(5)]
    return blocking(name, pos, [0, rng.uniform(0, 360), 0], [0.5, h, 0.5],
                    [obj('Trunk', [0, h / 2, 0], [lean, 0, 0], shape('Cylinder', SC + 'PalmTrunk.json', Radius=0.16, Height=h))] + fronds)

def boulder(name, pos, rng, material='Boulder.json', size=(0.5, 1.1)):
    r = rng.uniform(*size)
    return obj(name, [pos[0], r * 0.5, pos[2]], [0, rng.uniform(0, 360), 0],
               shape('Rock', SC + material, Radius=r, Seed=rng.randrange(1, 999)) +
               [{'type': 'BoxCollider', 'Size': [1.5 * r, 1.2 * r, 1.5 * r]},
                {'type': 'NavArea', 'Kind': 'Obstacle', 'Size': [1.6 * r, 1.2 * r, 1.6 * r]}])

def reeds(name, pos, rng):
    stalks = [obj(f'Stalk{k}', [rng.uniform(-0.5, 0.5), 0.4, rng.uniform(-0.3, 0.3)], [rng.uniform(-8, 8), 0, rng.uniform(-8, 8)],
                  shape('Cylinder', SC + 'Reed.json', Radius=0.04, Height=rng.uniform(0.6, 1.0))) for k in range(6)]
    return obj(name, pos, None, None, stalks)

def fence_side(name, a, b, material, height=1.0):
    """Posts and two rails from a to b on the ground; its collider keeps the characters on the ground."""
    length = math.dist(a, b)
    mid = [(a[0] + b[0]) / 2, 0, (a[1] + b[1]) / 2]
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))  # local z runs along the side
    n = round(length / 5)
    posts = [obj(f'Post{i}', [0, height / 2, -length / 2 + i * length / n], None,
                 shape('Box', SC + material, Size=[0.15, height, 0.15])) for i in range(n + 1)]
    rails = [obj(f'Rail{k}', [0, y * height, 0], None, shape('Box', SC + material, Size=[0.08, 0.12, length])) for k, y in enumerate((0.4, 0.8))]
    return obj(name, mid, [0, yaw, 0], [{'type': 'BoxCollider', 'Size': [0.4, 2.0, length], 'Center': [0, 1.0, 0]}], posts + rails)

def clear_of(p, keep_out):
    return all(not (x0 <= p[0] <= x1 and z0 <= p[1] <= z1) for x0, z0, x1, z1 in keep_out)

def scenery(look, x0, x1, sites, seed):
    """Props along the edges of the land, none where the levels are played."""
    rng = random.Random(seed)
    z0, z1 = look['z0'], look['z1']
    play = [(sx - 22, -17, sx + 22, 15) for sx in sites]
    kinds = look['trees']
    trees = []
    while len(trees) < int((x1 - x0) / 2.2):
        x, z = rng.uniform(x0 + 1.5, x1 - 1.5), rng.uniform(z0 + 1.5, look['shore'] - 1.5)
        if not clear_of((x, z), play): continue
        if any(math.dist((x, z), (t['position'][0], t['position'][2])) < 2.6 for t in trees): continue
        trees.append(kinds[len(trees) % len(kinds)](f'Tree{len(trees)}', [x, 0, z], rng))
    rocks = []
    while len(rocks) < int((x1 - x0) / 9):
        x, z = rng.uniform(x0 + 2, x1 - 2), rng.choice([rng.uniform(z0 + 2, -18), rng.uniform(16, look['shore'] - 1)])
        if any(math.dist((x, z), (b['position'][0], b['position'][2])) < 5 for b in rocks): continue
        rocks.append(boulder(f'Rock{len(rocks)}', [x, 0, z], rng, look['rock']))
    # The water edge behind the land: a shore strip of rocks or reeds, then open water to the horizon.
    shore = []
    x = x0
    while x < x1:
        shore.append(look['shore_prop'](f'Shore{len(shore)}', [x, 0, look['shore'] + rng.uniform(0.3, 1.2)], rng))
        x += rng.uniform(2.5, 4.5)
    # Beyond the fences: more land all round (under the ground), the water from the shore on.
    middle = [(x0 + x1) / 2, (z0 + z1) / 2]
    beyond = obj('Beyond', [middle[0], -0.08, middle[1]], None, shape('Plane', SC + look['beyond'], Size=[x1 - x0 + 300, 0, z1 - z0 + 300]))
    water = obj('Water', [middle[0], -0.04, look['shore'] + 75], None, shape('Plane', SC + look['water'], Size=[x1 - x0 + 300, 0, 150]))
    beach = obj('Shore Line', [(x0 + x1) / 2, 0.004, look['shore']], None, shape('Box', SC + look['path'], Size=[x1 - x0, 0.01, 1.6]))
    f = look['fence']
    fences = [fence_side('North', (x0 + 0.3, z1 - 0.3), (x1 - 0.3, z1 - 0.3), f), fence_side('South', (x0 + 0.3, z0 + 0.3), (x1 - 0.3, z0 + 0.3), f),
              fence_side('West', (x0 + 0.3, z0 + 0.3), (x0 + 0.3, z1 - 0.3), f), fence_side('East', (x1 - 0.3, z0 + 0.3), (x1 - 0.3, z1 - 0.3), f)]
    pads = [obj(f'Site Ground{n + 1}', [sx, 0.005, 0], None, shape('Box', SC + look['path'], Size=[16, 0.01, 11])) for n, sx in enumerate(sites)]
    return obj('Scenery', None, None, None, [obj('Site Grounds', None, None, None, pads), obj('Trees', None, None, None, trees),
                                             obj('Rocks', None, None, None, rocks), obj('Shore', None, None, None, shore + [beach]),
                                             beyond, water, obj('Fences', None, None, None, fences)])

def stone_group(index, centre, count, rng):
    spots = []
    while len(spots) < count:
        p = (rng.uniform(-GROUP_RADIUS, GROUP_RADIUS), rng.uniform(-GROUP_RADIUS, GROUP_RADIUS))
        if math.hypot(*p) > GROUP_RADIUS or any(math.dist(p, q) < 0.95 for q in spots): continue
        spots.append(p)
    stones = []
    for k, (x, z) in enumerate(spots):
        s = rng.uniform(0.85, 1.15)
        stones.append({'template': 'templates/stones/Stone.json', 'name': f'Stone{k + 1}', 'position': [x, 0.35 * s, z],
                       'rotation': [0, rng.randrange(0, 360), 0], 'scale': [s, s, s],
                       'overrides': {'': {'MeshHolder.Seed': rng.randrange(1, 1000)}}})
    return obj(f'StoneGroup{index + 1}', [centre[0], 0, centre[1]], None, None, stones, tag='Stone')

def ring_round(foot, gap, arc, count):
    """count points spread evenly by length along the curve at `gap` from the footprint rectangle,
    over the directions of `arc`: every point is as far from the building's wall as the others."""
    cx, cz, w, d = foot
    hw, hd = w / 2, d / 2
    curve = []
    for k in range(3600):
        a = math.radians(k / 10)
        # The point at distance gap from the rectangle in direction a from its centre (found by bisection).
        lo, hi = 0.0, gap + hw + hd
        for _ in range(40):
            t = (lo + hi) / 2
            x, z = t * math.cos(a), t * math.sin(a)
            dist = math.hypot(max(abs(x) - hw, 0), max(abs(z) - hd, 0))
            lo, hi = (t, hi) if dist < gap else (lo, t)
        curve.append((math.degrees(a), cx + lo * math.cos(a), cz + lo * math.sin(a)))
    def on_arc(deg): return (deg - arc[0]) % 360 <= arc[1] - arc[0]
    path = sorted((((deg - arc[0]) % 360), x, z) for deg, x, z in curve if on_arc(deg))
    lengths = [0.0]
    for (_, xa, za), (_, xb, zb) in zip(path, path[1:]): lengths.append(lengths[-1] + math.dist((xa, za), (xb, zb)))
    picks = []
    for g in range(count):
        target = lengths[-1] * (g + 0.5) / count
        i = min(range(len(lengths)), key=lambda i: abs(lengths[i] - target))
        picks.append((path[i][1], path[i][2]))
    return picks

def stone_ring(foot, n):
    """The distance of the stone groups from the footprint, and their centres, for n characters."""
    gap = STONE_GAP
    centres = ring_round(foot, gap, ARC if n > 1 else (-40, -20), n)
    # Many characters round a small building: the ring moves out, every colour as far as the others.
    while n > 1 and min(math.dist(a, b) for a, b in zip(centres, centres[1:])) < GROUP_SPACING:
        gap += 0.5
        centres = ring_round(foot, gap, ARC, n)
    return gap, centres

def level(number, look, site, building, previous, city, n, stones, land, scenery_template, seed):
    """Level root: the land, its stone groups (one per character and a spare, `stones` in each) and the site marker.
    city: footprints (x0, z0, x1, z1) of the earlier levels' buildings; previous: where the
    characters start, the result points of the building before (or the world's start points)."""
    rng = random.Random(seed)
    foot, _ = footprint(building)
    foot = (foot[0] + site, foot[1], foot[2], foot[3])
    # Alone, the player finds its stones at the front right, beside the site on the first screen.
    gap, centres = stone_ring(foot, n)
    spare = ring_round(foot, gap + 2 * GROUP_RADIUS + 1, (-100, -80), 1)
    for c in centres + spare:
        margin = GROUP_RADIUS + LANE
        assert clear_of(c, [(x0 - margin, z0 - margin, x1 + margin, z1 + margin) for x0, z0, x1, z1 in city]), \
            f'{look["name"]} level {number}: a stone group at {c} crowds a city building'
        assert all(math.dist(c, p) > GROUP_RADIUS + 1 for p in previous), f'{look["name"]} level {number}: stones on a start point'
    return obj(f'Level{number}', None, None, None,
               [ground(look, *land), {'name': 'Scenery', 'template': scenery_template},
                obj('Stones', None, None, None, [stone_group(g, c, stones, rng) for g, c in enumerate(centres + spare)]),
                obj('Point Building', [site, 0, 0], None, None, None, tag='Point Building')], active=False)

def canvas_rect(amin, amax, omin=(0, 0), omax=(0, 0), **kw):
    return dict(type='UiRect', AnchorMin=list(amin), AnchorMax=list(amax), OffsetMin=list(omin), OffsetMax=list(omax), **kw)

OUTLINE = dict(OutlineWidth=3, OutlineColor=[0.08, 0.09, 0.13, 1])  # text drawn straight over the world

def label(name, text, size, rect=None, align='Center', color=(1, 1, 1, 1), outline=None):
    return obj(name, None, None, [rect or canvas_rect((0, 0), (1, 1)),
                                  dict({'type': 'UiLabel', 'Text': text, 'FontSize': size, 'Color': list(color), 'Alignment': align}, **(outline or {}))])

def button(name, text, method, offset_x, color, main=False):
    # Bottom centre, above the thumb's resting place; the main one answers Enter, Space and a gamepad's A.
    return obj(name, None, None, [canvas_rect((0.5, 0), (0.5, 0), (offset_x - 165, 40), (offset_x + 165, 136)),
                                  {'type': 'UiImage', 'Color': color, 'CornerRadius': 22},
                                  {'type': 'UiButton', 'Target': '/MainGame', 'Method': method, 'MainButton': main}],
               [label('Label', text, 40)])

def panel(name, title, buttons):
    # Dims the world; the result rows are drawn after it, so they stay bright.
    return obj(name, None, None, [canvas_rect((0, 0), (1, 1)), {'type': 'UiImage', 'Color': [0, 0, 0, 0.45]}],
               [label('Title', title, 60, canvas_rect((0, 0), (1, 0), (0, 150), (0, 240)))] + buttons, active=False)

ROW_HEIGHT, ROW_STEP, ROWS = 52, 58, 6

def result_row(i):
    top = -8 - ROW_STEP * i
    # The count comes first among the row's labels: the count-up writes the first one it finds.
    count = obj('Count', None, None, [canvas_rect((1, 0), (1, 1), (-128, 5), (-6, -5)),
                                      {'type': 'UiImage', 'Color': [1, 1, 1, 0.92], 'CornerRadius': 10}],
                [label('Label', '0', 36, None, 'Center', (0.1, 0.1, 0.15, 1))])
    place = label('Place', str(i + 1), 34, canvas_rect((0, 0), (0, 1), (14, 0), (64, 0)), 'Left', (0.1, 0.1, 0.15, 1))
    # Shown on the player's row only: the row's colour alone does not tell vermilion from orange.
    you = obj('You', None, None, [canvas_rect((0, 0), (0, 1), (62, 8), (150, -8)),
                                  {'type': 'UiImage', 'Color': [0.08, 0.09, 0.13, 1], 'CornerRadius': 10}],
              [label('Label', 'You', 28)], active=False)
    return obj(f'Row{i}', None, None, [canvas_rect((0, 1), (1, 1), (8, top - ROW_HEIGHT), (-8, top)),
                                       {'type': 'UiImage', 'Color': [1, 1, 1, 1], 'CornerRadius': 12}],
               [count, place, you], active=False)

def indicator(name, disc_color):
    """A disc the code moves to the screen edge, with the distance and a pointer inside its rim
    that the code turns towards that edge (at angle 0 it points down)."""
    pointer = obj('Arrow', None, None, [canvas_rect((0.5, 0.5), (0.5, 0.5), (-9, -58), (9, -40), Pivot=[0.5, 58 / 18]),
                                        {'type': 'UiImage', 'Color': [1, 1, 1, 1], 'CornerRadius': 5}])
    return obj(name, None, None, [canvas_rect((0, 0), (0, 0), (-62, -62), (62, 62)),
                                  {'type': 'UiImage', 'Color': disc_color, 'CornerRadius': 62, 'enabled': False}],
               [pointer, label('Distance', '', 30)], active=False)

def way_point():
    path = '/Canvas/Way Point/'
    return obj('Way Point', None, None, [canvas_rect((0, 0), (1, 1)), {
        'type': 'WayPoint', 'WayPointBuilding': path + 'Site', 'WayPointRock': path + 'Stone',
        'IMG_WayPointBuilding': path + 'Site/Arrow', 'IMG_WayPointRock': path + 'Stone/Arrow',
        'TextDistanceBuilding': path + 'Site/Distance', 'TextDistanceRock': path + 'Stone/Distance'}],
               [indicator('Site', [0.42, 0.27, 0.17, 0.85]), indicator('Stone', [0.3, 0.3, 0.36, 0.85])], active=False)

def carried_bricks():
    """The bag's count over the player's head; the code moves it there every frame."""
    path = '/Canvas/Carried Bricks/'
    counter = obj('Counter', None, None, [canvas_rect((0, 0), (0, 0), (-80, -22), (80, 22))], [label('Label', '', 34, outline=OUTLINE)])
    return obj('Carried Bricks', None, None, [canvas_rect((0, 0), (1, 1)), {
        'type': 'CarriedBricks', 'Counter': path + 'Counter', 'Text': path + 'Counter/Label', 'Height': 2.8}], [counter])

def standings():
    """The race as it stands, under the level counter: the code fills the track with one segment
    per character and moves "You" under the player's. Drawn before the indicators, which stay on top."""
    path = '/Canvas/Standings/'
    you = label('You', 'You', 26, canvas_rect((0, 0), (0, 0), (-50, -34), (50, -2)), outline=OUTLINE)
    bar = obj('Bar', None, None, [canvas_rect((0.5, 1), (0.5, 1), (-230, -134), (230, -110)),
                                  {'type': 'UiImage', 'Color': [0.08, 0.09, 0.13, 0.85], 'CornerRadius': 6}], [you])
    return obj('Standings', None, None, [canvas_rect((0, 0), (1, 1)),
                                         {'type': 'Standings', 'Bar': path + 'Bar', 'You': path + 'Bar/You'}], [bar])

def fitted_to_safe_area(canvas_root):
    """Everything on the canvas stays inside a notched phone's safe area."""
    canvas_root['components'] = [canvas_rect((0, 0), (1, 1)), {'type': 'SafeArea'}] + canvas_root.get('components', [])
    return canvas_root

def canvas():
    height = 16 + ROW_STEP * ROWS - (ROW_STEP - ROW_HEIGHT)
    return obj('Canvas', None, None, None, [
        obj('Joystick', None, None, [canvas_rect((0, 0), (1, 2 / 3)), {'type': 'Joystick', 'HandleRange': 90, 'DeadZone': 0.1},
                                     {'type': 'CommonOnScreenControl'}], tag='Joystick'),
        label('Level Progress', 'Level 1', 44, canvas_rect((0.5, 1), (0.5, 1), (-200, -100), (200, -30)), outline=OUTLINE),
        carried_bricks(),
        standings(),
        # The first level's one lesson, where the start hint was, until the first stone is cracked.
        obj('Lesson', None, None, [canvas_rect((0, 0), (1, 1)), {'type': 'LessonHint', 'Hint': '/Canvas/Lesson/Hint'}], [
            obj('Hint', None, None, [canvas_rect((0.1, 0.22), (0.9, 0.32)), {'type': 'UiImage', 'Color': [0, 0, 0, 0.55], 'CornerRadius': 24}],
                [label('Label', 'Run into the stones of your colour', 40)], active=False)]),
        obj('Panel Menu', None, None, [canvas_rect((0, 0), (1, 1))], [
            obj('Hint', None, None, [canvas_rect((0.1, 0.22), (0.9, 0.32)), {'type': 'UiImage', 'Color': [0, 0, 0, 0.45], 'CornerRadius': 24}],
                [label('Label', 'Drag to play', 48)])]),
        way_point(),
        panel('Panel Win', 'Level complete!', [button('Next', 'Next level', 'NextLevel', 0, [0.0, 0.62, 0.451, 1], True)]),
        panel('Panel Lose', 'Out-built!', [button('Try Again', 'Try again', 'TryAgain', -175, [0.902, 0.624, 0.0, 1], True),
                                          button('Skip', 'Skip level', 'SkipLevel', 175, [0.5, 0.5, 0.55, 1])]),
        # Who laid how many, winner first: beside the finished building in landscape (top left, under
        # the level counter's line) and under it in portrait (above the panel's title); the
        # building shot frames the building in what is left.
        obj('Panel Result', None, None, [canvas_rect((0, 1), (0, 1), (24, -110 - height), (404, -110)),
                                         {'type': 'AspectLayout',
                                          'LandscapeAnchorMin': [0, 1], 'LandscapeAnchorMax': [0, 1],
                                          'LandscapeOffsetMin': [24, -110 - height], 'LandscapeOffsetMax': [404, -110],
                                          'PortraitAnchorMin': [0.5, 0], 'PortraitAnchorMax': [0.5, 0],
                                          'PortraitOffsetMin': [-190, 250], 'PortraitOffsetMax': [190, 250 + height]}],
            [result_row(i) for i in range(ROWS)], active=False)])

def menu_button(name, text, method, y, color=(0.2, 0.22, 0.3, 0.95)):
    """A fixed-size button centred across the screen, so it fits landscape and portrait alike."""
    return obj(name, None, None, [canvas_rect((0.5, 0.5), (0.5, 0.5), (-210, y - 34), (210, y + 34)),
                                  {'type': 'UiImage', 'Color': list(color), 'CornerRadius': 18},
                                  {'type': 'UiButton', 'Target': '/Pause Menu', 'Method': method}], [label('Label', text, 34)])

def menu_panel(name, title, buttons):
    title_rect = canvas_rect((0.5, 0.5), (0.5, 0.5), (-300, 155), (300, 230))
    return obj(name, None, None, [canvas_rect((0, 0), (1, 1)), {'type': 'UiImage', 'Color': [0, 0, 0, 0.55]}],
               [label('Title', title, 60, title_rect)] + buttons, active=False)

def pause_menu():
    """Pause and settings panels over the whole game; the app fills the settings' labels."""
    path = '/Pause Menu/'
    settings = [('Sound', 'ToggleSound'), ('Vibration', 'ToggleVibration'), ('Fullscreen', 'ToggleFullscreen'),
                ('Colour Marks', 'ToggleColourAssist')]
    return obj('Pause Menu', None, None, [
        canvas_rect((0, 0), (1, 1)), {'type': 'SafeArea'},
        {'type': 'PauseMenu', 'PanelPause': path + 'Panel Pause', 'PanelSettings': path + 'Panel Settings',
         'SoundLabel': path + 'Panel Settings/Sound/Label', 'VibrationLabel': path + 'Panel Settings/Vibration/Label',
         'FullscreenLabel': path + 'Panel Settings/Fullscreen/Label', 'ColourAssistLabel': path + 'Panel Settings/Colour Marks/Label'}], [
        menu_panel('Panel Pause', 'Paused', [
            menu_button('Resume', 'Resume', 'Resume', 100, (0.0, 0.62, 0.451, 1)),
            menu_button('Restart', 'Restart level', 'RestartLevel', 20),
            menu_button('Settings', 'Settings', 'OpenSettings', -60),
            menu_button('Quit', 'Quit', 'Quit', -140, (0.6, 0.2, 0.2, 0.95))]),
        menu_panel('Panel Settings', 'Settings',
                   [menu_button(name, name, method, 100 - 80 * i) for i, (name, method) in enumerate(settings)] +
                   [menu_button('Back', 'Back', 'CloseSettings', -230, (0.0, 0.62, 0.451, 1))])])

# The two worlds: their buildings in level order (from the model generator), their line-ups and
# skill grades, and their look. Characters and skill climb within each world.
LOOKS = {
    'World1': dict(name='World1', seed=101, ground='Grass.json', path='Path.json', trees=[conifer, round_tree], rock='Boulder.json',
                   fence='Fence.json', water='Pond.json', beyond='FarGrass.json', shore_prop=reeds, z0=-30, z1=24,
                   sun=dict(rotation=[50, -30, 0], Color=[1.0, 0.97, 0.92, 1], Intensity=1.0),
                   sky=dict(SkyColor=[0.66, 0.76, 0.85], GroundColor=[0.46, 0.5, 0.42], ClearColor=[0.72, 0.8, 0.86, 1],
                            FogColor=[0.72, 0.8, 0.86, 1], FogStart=45, FogEnd=120)),
    'World2': dict(name='World2', seed=202, ground='Sand.json', path='WetSand.json', trees=[palm], rock='Cliff.json',
                   fence='Driftwood.json', water='Sea.json', beyond='Sea.json', shore_prop=lambda name, pos, rng: boulder(name, pos, rng, 'Cliff.json', (0.6, 1.4)),
                   z0=-30, z1=24,
                   sun=dict(rotation=[38, 35, 0], Color=[1.0, 0.93, 0.83, 1], Intensity=1.05),
                   sky=dict(SkyColor=[0.86, 0.8, 0.72], GroundColor=[0.64, 0.57, 0.46], ClearColor=[0.9, 0.84, 0.75, 1],
                            FogColor=[0.9, 0.84, 0.75, 1], FogStart=35, FogEnd=100)),
}
for look in LOOKS.values(): look['shore'] = look['z1'] - 1.5

LINEUPS = {  # per level: characters, their kind, the competitors' skill grade, stones of each colour
    'World1': [(1, 'Human', 'Low', 12), (2, 'Human', 'Low', 12), (2, 'Stickman', 'Low', 11), (3, 'Human', 'Medium', 11),
               (4, 'Stickman', 'Medium', 10), (4, 'Human', 'Medium', 9), (5, 'Stickman', 'High', 8), (6, 'Human', 'High', 7)],
    'World2': [(1, 'Stickman', 'Low', 12), (2, 'Human', 'Low', 11), (3, 'Stickman', 'Medium', 10), (3, 'Stickman', 'Medium', 9),
               (4, 'Human', 'Medium', 9), (5, 'Stickman', 'High', 8), (6, 'Human', 'High', 7), (6, 'Stickman', 'High', 6)],
}
# Per level: the competitors' running speed in m/s (the player runs at 6; the templates' own is
# 4.5). It climbs level by level, and World2's from a lower level on, so the built-in player's win
# rate falls to about two in three by each world's last level (docs/balance.md); a lesson has no
# competitors and keeps the templates' speed.
COMPETITOR_SPEEDS = {
    'World1': [4.5, 4.5, 4.5, 4.75, 5.0, 5.25, 5.75, 6.1],
    'World2': [4.5, 4.5, 5.0, 5.25, 5.5, 5.75, 6.5, 6.9],
}
START = [0, -1.5, 1.5, -3, 3, -4.5]  # slot 0, the player, in the middle of the line

def buildings(world): return [name for name, _, _ in WORLDS[world]]

def record(world):
    lineup = LINEUPS[world]
    return {'ListBuilding': [f'templates/buildings/{b}.json' for b in buildings(world)],
            'NumberOfCompetitors': [n for n, *_ in lineup], 'TypeCharacter': [t for _, t, *_ in lineup],
            'IntelligentCompetitors': [s for _, _, s, _ in lineup], 'CompetitorSpeed': COMPETITOR_SPEEDS[world]}

def world(name, records):
    look, names = LOOKS[name], buildings(name)
    sites = site_row(names, [n for n, *_ in LINEUPS[name]])
    look['sites'] = sites
    land = (sites[0] - 24, sites[-1] + 26)
    (_, fz, _, d), _ = footprint(names[0])
    start_z = fz - d / 2 - 3.2
    starts = [(sites[0] + x, start_z) for x in START]
    # Every level of a world stands in the same scenery: one template, read once and copied into each level.
    scenery_template = f'templates/scenery/{name}.json'
    write(scenery_template, scenery(look, *land, sites, look['seed']))
    levels, city = [], []
    for l, building in enumerate(names):
        if l == 0: previous = starts
        else:
            _, points = footprint(names[l - 1])
            previous = [(sites[l - 1] + p[0], p[2]) for p in points]
        n, _, _, stones = LINEUPS[name][l]
        levels.append(level(l + 1, look, sites[l], building, previous, city, n, stones, land, scenery_template,
                            look['seed'] * 100 + l))
        (cx, cz, w, d), _ = footprint(building)
        city.append((sites[l] + cx - w / 2, cz - d / 2, sites[l] + cx + w / 2, cz + d / 2))
    start = [obj(f'Point{s}', [x, 0, z]) for s, (x, z) in enumerate(starts)]
    game = obj('MainGame', None, None, [
        {'type': 'MainGame',
         'Human': [f'templates/characters/Human{s}.json' for s in range(6)],
         'Stickman': [f'templates/characters/Stickman{s}.json' for s in range(6)],
         'ListResult': [f'/Canvas/Panel Result/Row{i}' for i in range(6)],
         'Levels': [f'/Levels/Level{l + 1}' for l in range(len(names))],
         'PanelResult': '/Canvas/Panel Result', 'PanelWin': '/Canvas/Panel Win', 'PanelLose': '/Canvas/Panel Lose',
         'PanelMenu': '/Canvas/Panel Menu', 'WayPoint': '/Canvas/Way Point',
         'Point_Characters': [f'/Start Points/Point{s}' for s in range(6)],
         'Colors': [c + [1] for _, c in PALETTE],
         'Materials': [f'materials/palette/Slot{i}.json' for i in range(6)],
         'LevelProgress': '/Canvas/Level Progress', 'LevelSystem': records,
         'ClipWin': 'sounds/Win.wav', 'ClipLose': 'sounds/Lose.wav'},
        {'type': 'AudioSourceComponent'}], tag='MainGame')
    sun = dict(look['sun'])
    write(f'scenes/{name}.json', {'objects': [
        game,
        obj('Main Camera', [sites[0], 10, start_z - 9], [45, 0, 0],
            [{'type': 'CameraComponent', 'FieldOfView': 50, 'Far': 220}, {'type': 'MainCamera', 'OffSet': [0, 10, -9]}], tag='MainCamera'),
        obj('Sun', None, sun.pop('rotation'), [dict(type='LightComponent', CastShadows=True, ShadowStrength=0.6, ShadowDistance=60, **sun)]),
        obj('Sky', None, None, [dict(type='EnvironmentComponent', Fog=True, **look['sky'])]),
        obj('Navigation', None, None, [{'type': 'NavBakeSettingsComponent', 'CellSize': 0.3, 'AgentRadius': 0.4, 'AgentHeight': 1.9}]),
        obj('Start Points', None, None, None, start),
        obj('Levels', None, None, None, levels),
        # Laid round the level's site when it starts, from the site's collider.
        obj('Drop Off', None, None, [{'type': 'DropOffArea', 'Material': 'materials/site/DropOff.json'}]),
        fitted_to_safe_area(canvas()),
        pause_menu()]})

def boot():
    """Entry 0 of the build: starts the services and moves on to the stored world at once."""
    write('scenes/Boot.json', {'objects': [
        obj('Facebook Sdk', None, None, [{'type': 'FacebookSdk'}]),
        obj('Main Menu', None, None, [{'type': 'MainMenu'}]),
        obj('Main Camera', [0, 0, 0], None, [{'type': 'CameraComponent'}], tag='MainCamera'),
        obj('Sky', None, None, [{'type': 'EnvironmentComponent', 'ClearColor': [0.62, 0.8, 0.95, 1]}]),
        obj('Canvas', None, None, None, [label('Title', 'Stonewright', 72)])]})

if __name__ == '__main__':
    boot()
    world('World1', [record('World1')])
    world('World2', [record('World1'), record('World2')])
    write('scenes/build.json', {'scenes': ['Boot', 'World1', 'World2', 'Demo']})
