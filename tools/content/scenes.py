import math, os, random, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fmt import write
from materials import PALETTE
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

# Every level's ground covers the whole world, so the city of earlier levels stands on it too.
GROUND_MIN, GROUND_MAX = (-30, -30), (80, 30)

def ground():
    size = [GROUND_MAX[0] - GROUND_MIN[0], 0.2, GROUND_MAX[1] - GROUND_MIN[1]]
    centre = [(GROUND_MIN[0] + GROUND_MAX[0]) / 2, -0.1, (GROUND_MIN[1] + GROUND_MAX[1]) / 2]
    return obj('Ground', centre, None, [{'type': 'MeshHolder', 'Shape': 'Box', 'Size': size},
                                        {'type': 'MeshRenderer', 'Material': SC + 'Grass.json'},
                                        {'type': 'BoxCollider', 'Size': size},
                                        {'type': 'NavArea', 'Kind': 'Walkable', 'Size': size}])

def tree(name, pos, rng):
    h = rng.uniform(0.9, 1.3)
    leaves = SC + ('Leaves.json' if rng.random() < 0.5 else 'LeavesDark.json')
    return obj(name, pos, [0, rng.uniform(0, 360), 0],
               [{'type': 'BoxCollider', 'Size': [0.6, 2.4 * h, 0.6], 'Center': [0, 1.2 * h, 0]},
                {'type': 'NavArea', 'Kind': 'Obstacle', 'Size': [0.8, 2.4 * h, 0.8], 'Center': [0, 1.2 * h, 0]}],
               [obj('Trunk', [0, 0.6 * h, 0], None, shape('Cylinder', SC + 'Trunk.json', Radius=0.2, Height=1.2 * h)),
                obj('Leaves', [0, 2.0 * h, 0], None, shape('Cone', leaves, Radius=1.1, Height=2.0 * h)),
                obj('Top', [0, 2.9 * h, 0], None, shape('Cone', leaves, Radius=0.75, Height=1.3 * h))])

def boulder(name, pos, rng):
    r = rng.uniform(0.5, 1.1)
    return obj(name, [pos[0], r * 0.5, pos[2]], [0, rng.uniform(0, 360), 0],
               shape('Rock', SC + 'Boulder.json', Radius=r, Seed=rng.randrange(1, 999)) +
               [{'type': 'BoxCollider', 'Size': [1.5 * r, 1.2 * r, 1.5 * r]}])

def fence_side(name, a, b):
    """Posts and two rails from a to b on the ground; its collider keeps the characters on the ground."""
    length = math.dist(a, b)
    mid = [(a[0] + b[0]) / 2, 0, (a[1] + b[1]) / 2]
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))  # local z runs along the side
    posts = [obj(f'Post{i}', [0, 0.5, -length / 2 + i * length / round(length / 5)], None,
                 shape('Box', SC + 'Fence.json', Size=[0.15, 1.0, 0.15])) for i in range(round(length / 5) + 1)]
    rails = [obj(f'Rail{k}', [0, y, 0], None, shape('Box', SC + 'Fence.json', Size=[0.08, 0.12, length])) for k, y in enumerate((0.4, 0.8))]
    return obj(name, mid, [0, yaw, 0], [{'type': 'BoxCollider', 'Size': [0.4, 2.0, length], 'Center': [0, 1.0, 0]}], posts + rails)

def scenery(seed, site_x):
    rng = random.Random(seed)
    trees, boulders = [], []
    (x0, z0), (x1, z1) = GROUND_MIN, GROUND_MAX
    # Trees line the far and near edges and the two ends; none in the play area round the sites.
    while len(trees) < 44:
        x, z = rng.uniform(x0 + 1.5, x1 - 1.5), rng.uniform(z0 + 1.5, z1 - 1.5)
        if abs(z) < 19 and x0 + 6 < x < x1 - 6: continue
        if any(math.dist((x, z), (t['position'][0], t['position'][2])) < 2.6 for t in trees): continue
        trees.append(tree(f'Tree{len(trees)}', [x, 0, z], rng))
    while len(boulders) < 10:
        x, z = rng.uniform(x0 + 2, x1 - 2), rng.choice([-1, 1]) * rng.uniform(16, 19)
        if any(math.dist((x, z), (b['position'][0], b['position'][2])) < 5 for b in boulders): continue
        boulders.append(boulder(f'Boulder{len(boulders)}', [x, 0, z], rng))
    fences = [fence_side('North', (x0 + 0.3, z1 - 0.3), (x1 - 0.3, z1 - 0.3)), fence_side('South', (x0 + 0.3, z0 + 0.3), (x1 - 0.3, z0 + 0.3)),
              fence_side('West', (x0 + 0.3, z0 + 0.3), (x0 + 0.3, z1 - 0.3)), fence_side('East', (x1 - 0.3, z0 + 0.3), (x1 - 0.3, z1 - 0.3))]
    site = obj('Site Ground', [site_x, 0.005, 0], None, shape('Box', SC + 'Path.json', Size=[14, 0.01, 9]))
    return obj('Scenery', None, None, None, [site, obj('Trees', None, None, None, trees),
                                             obj('Boulders', None, None, None, boulders), obj('Fences', None, None, None, fences)])

def stone_group(index, centre, rng):
    count = rng.randint(8, 14)
    spots = []
    while len(spots) < count:
        p = (rng.uniform(-2.4, 2.4), rng.uniform(-2.4, 2.4))
        if math.hypot(*p) > 2.5 or any(math.dist(p, q) < 0.95 for q in spots): continue
        spots.append(p)
    stones = []
    for k, (x, z) in enumerate(spots):
        s = rng.uniform(0.85, 1.15)
        stones.append({'template': 'templates/stones/Stone.json', 'name': f'Stone{k + 1}', 'position': [x, 0.35 * s, z],
                       'rotation': [0, rng.randrange(0, 360), 0], 'scale': [s, s, s],
                       'overrides': {'': {'MeshHolder.Seed': rng.randrange(1, 1000)}}})
    return obj(f'StoneGroup{index + 1}', [centre[0], 0, centre[1]], None, None, stones, tag='Stone')

def level(number, site_x, groups, seed):
    rng = random.Random(seed)
    # Clusters on a ring round the site, leaving the front (where the characters start and end) clear.
    centres = []
    for g in range(groups):
        angle = math.radians(-60 + (300 / groups) * (g + 0.5) + rng.uniform(-8, 8))  # 0 deg = +x, ring skips the front (-z)
        radius = rng.uniform(9.5, 13)
        centres.append((site_x + radius * math.cos(angle), radius * math.sin(angle)))
    return obj(f'Level{number}', None, None, None,
               [ground(), scenery(seed * 7 + 1, site_x),
                obj('Stones', None, None, None, [stone_group(g, c, rng) for g, c in enumerate(centres)]),
                obj('Point Building', [site_x, 0, 0], None, None, None, tag='Point Building')], active=False)

def canvas_rect(amin, amax, omin=(0, 0), omax=(0, 0), **kw):
    return dict(type='UiRect', AnchorMin=list(amin), AnchorMax=list(amax), OffsetMin=list(omin), OffsetMax=list(omax), **kw)

def label(name, text, size, rect=None, align='Center', color=(1, 1, 1, 1)):
    return obj(name, None, None, [rect or canvas_rect((0, 0), (1, 1)),
                                  {'type': 'UiLabel', 'Text': text, 'FontSize': size, 'Color': list(color), 'Alignment': align}])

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
    return obj(f'Row{i}', None, None, [canvas_rect((0, 1), (1, 1), (8, top - ROW_HEIGHT), (-8, top)),
                                       {'type': 'UiImage', 'Color': [1, 1, 1, 1], 'CornerRadius': 12}],
               [count, place], active=False)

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

def fitted_to_safe_area(canvas_root):
    """Everything on the canvas stays inside a notched phone's safe area."""
    canvas_root['components'] = [canvas_rect((0, 0), (1, 1)), {'type': 'SafeArea'}] + canvas_root.get('components', [])
    return canvas_root

def canvas():
    height = 16 + ROW_STEP * ROWS - (ROW_STEP - ROW_HEIGHT)
    return obj('Canvas', None, None, None, [
        obj('Joystick', None, None, [canvas_rect((0, 0), (1, 2 / 3)), {'type': 'Joystick', 'HandleRange': 90, 'DeadZone': 0.1},
                                     {'type': 'CommonOnScreenControl'}], tag='Joystick'),
        label('Level Progress', 'Level 1', 44, canvas_rect((0.5, 1), (0.5, 1), (-200, -100), (200, -30))),
        obj('Panel Menu', None, None, [canvas_rect((0, 0), (1, 1))], [
            obj('Hint', None, None, [canvas_rect((0.1, 0.22), (0.9, 0.32)), {'type': 'UiImage', 'Color': [0, 0, 0, 0.35], 'CornerRadius': 24}],
                [label('Label', 'Drag to play', 48)])]),
        way_point(),
        panel('Panel Win', 'Level complete!', [button('Next', 'Next level', 'NextLevel', 0, [0.0, 0.62, 0.451, 1], True)]),
        panel('Panel Lose', 'Out-built!', [button('Try Again', 'Try again', 'TryAgain', -175, [0.902, 0.624, 0.0, 1], True),
                                          button('Skip', 'Skip level', 'SkipLevel', 175, [0.5, 0.5, 0.55, 1])]),
        # Top centre, under the level counter: who laid how many, winner first.
        obj('Panel Result', None, None, [canvas_rect((0.5, 1), (0.5, 1), (-190, -110 - height), (190, -110))],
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

START = [0, -1.5, 1.5, -3, 3, -4.5]  # slot 0, the player, in the middle of the line

WORLD1 = {'ListBuilding': [f'templates/buildings/Building{i}.json' for i in (1, 2, 3)], 'NumberOfCompetitors': [1, 3, 4],
          'TypeCharacter': ['Human', 'Stickman', 'Human'], 'IntelligentCompetitors': ['Low', 'Medium', 'High']}
WORLD2 = {'ListBuilding': ['templates/buildings/Building4.json'], 'NumberOfCompetitors': [5],
          'TypeCharacter': ['Stickman'], 'IntelligentCompetitors': ['High']}

def world(name, records, levels):
    first_site = levels[0][1]
    start = [obj(f'Point{s}', [first_site + x, 0, -7]) for s, x in enumerate(START)]
    game = obj('MainGame', None, None, [
        {'type': 'MainGame',
         'Human': [f'templates/characters/Human{s}.json' for s in range(6)],
         'Stickman': [f'templates/characters/Stickman{s}.json' for s in range(6)],
         'ListResult': [f'/Canvas/Panel Result/Row{i}' for i in range(6)],
         'Levels': [f'/Levels/Level{n}' for n, _, _, _ in levels],
         'PanelResult': '/Canvas/Panel Result', 'PanelWin': '/Canvas/Panel Win', 'PanelLose': '/Canvas/Panel Lose',
         'PanelMenu': '/Canvas/Panel Menu', 'WayPoint': '/Canvas/Way Point',
         'Point_Characters': [f'/Start Points/Point{s}' for s in range(6)],
         'Colors': [c + [1] for _, c in PALETTE],
         'Materials': [f'materials/palette/Slot{i}.json' for i in range(6)],
         'LevelProgress': '/Canvas/Level Progress', 'LevelSystem': records,
         'ClipWin': 'sounds/Win.wav', 'ClipLose': 'sounds/Lose.wav'},
        {'type': 'AudioSourceComponent'}], tag='MainGame')
    write(f'scenes/{name}.json', {'objects': [
        game,
        obj('Main Camera', [first_site, 10, -16], [45, 0, 0],
            [{'type': 'CameraComponent', 'FieldOfView': 50, 'Far': 220}, {'type': 'MainCamera', 'OffSet': [0, 10, -9]}], tag='MainCamera'),
        obj('Sun', None, [50, -30, 0], [{'type': 'LightComponent', 'Intensity': 1.0, 'CastShadows': True, 'ShadowStrength': 0.6, 'ShadowDistance': 60}]),
        obj('Sky', None, None, [{'type': 'EnvironmentComponent', 'SkyColor': [0.62, 0.8, 0.95], 'GroundColor': [0.45, 0.5, 0.4],
                                 'ClearColor': [0.62, 0.8, 0.95, 1], 'Fog': True, 'FogColor': [0.62, 0.8, 0.95, 1], 'FogStart': 45, 'FogEnd': 120}]),
        obj('Navigation', None, None, [{'type': 'NavBakeSettingsComponent', 'CellSize': 0.3, 'AgentRadius': 0.4, 'AgentHeight': 1.9}]),
        obj('Start Points', None, None, None, start),
        obj('Levels', None, None, None, [level(*l) for l in levels]),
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
    world('World1', [WORLD1], [(1, 0, 3, 11), (2, 25, 4, 12), (3, 50, 6, 13)])
    world('World2', [WORLD1, WORLD2], [(1, 0, 6, 21)])
    write('scenes/build.json', {'scenes': ['Boot', 'World1', 'World2', 'Demo']})
