import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fmt import write
M = 'materials/characters/'

def mesh(shape, mat=None, part=None, **kw):
    c = [dict(type='MeshHolder', Shape=shape, **kw)]
    if part is not None: c.append({'type': 'BodyPart', 'MaterialIndex': part})
    if mat: c.append({'type': 'MeshRenderer', 'Material': mat})
    return c

def obj(name, pos=None, rot=None, comps=None, children=None, active=True):
    o = {'name': name}
    if not active: o['active'] = False
    if pos: o['position'] = pos
    if rot: o['rotation'] = rot
    if comps: o['components'] = comps
    if children: o['children'] = children
    return o

# The game's named layers (game_base/vocabulary.h); a query mask selects a layer by its bit.
LAYER = dict(Player=9, Competitor=10, PlayerStone=11, CompetitorStone=12)
def mask(layer): return 1 << LAYER[layer]

BRICK_SLOTS = 20

def hammer():
    # Held by the handle; the object's own mesh is the handle so a thrown hammer gets a convex collider from it.
    return obj('Hammer', [0, -0.02, 0.22], [90, 0, 0],
               mesh('Cylinder', M + 'Wood.json', Radius=0.035, Height=0.55) + [{'type': 'Hammer'}],
               [obj('Head', [0, 0.3, 0], None, mesh('Box', M + 'Metal.json', Size=[0.3, 0.14, 0.14]))])

def carry_bag():
    bricks = [obj(f'Brick{i}', [(-0.11 if i % 2 == 0 else 0.11), -0.24 + (i // 2) * 0.16, -0.08], None,
                  mesh('Box', M + 'Brick.json', Size=[0.2, 0.14, 0.14]), active=False) for i in range(BRICK_SLOTS)]
    return obj('CarryBag', None, None, None, bricks)

def crown(y):
    points = [obj(f'Point{i}', [0.1 * [1, -0.5, -0.5][i], 0.1, 0.1 * [0, 0.866, -0.866][i]], None,
                  mesh('Cone', M + 'Gold.json', Radius=0.05, Height=0.12)) for i in range(3)]
    return obj('Crown', [0, y, 0], None, mesh('Cylinder', M + 'Gold.json', Radius=0.15, Height=0.1), points, active=False)

def limb(name, pos, shape_kw, part, extra=None):
    children = [obj('Mesh', [0, -shape_kw['Height'] / 2, 0], None,
                    [dict(type='MeshHolder', Shape=shape_kw.pop('Shape'), **shape_kw), {'type': 'BodyPart', 'MaterialIndex': part}])]
    return obj(name, pos, None, None, children + (extra or []))

def body(look):
    """The model under a character's root: same child names for both looks, so one set of clips moves both."""
    if look == 'Human':
        materials = [M + 'Skin.json', M + 'Shirt.json', M + 'Trousers.json']
        torso = obj('Torso', [0, 1.15, 0], None, mesh('Capsule', part=1, Radius=0.27, Height=0.8),
                    [obj('CarryBagWithRig', [0, 0.05, -0.34], None, None, [carry_bag()])])
        head = obj('Head', [0, 1.75, 0], None, mesh('Sphere', part=0, Radius=0.22))
        arm = dict(Shape='Capsule', Radius=0.08, Height=0.62)
        leg = dict(Shape='Capsule', Radius=0.11, Height=0.82)
        arm_x, leg_x, shoulder, hip, arm_part, leg_part = 0.36, 0.14, 1.45, 0.82, 1, 2
        head_top = 2.0
    else:
        materials = ['materials/palette/Slot0.json', M + 'StickHead.json']
        torso = obj('Torso', [0, 1.15, 0], None, mesh('Cylinder', part=0, Radius=0.06, Height=0.7),
                    [obj('CarryBagWithRig', [0, 0.05, -0.2], None, None, [carry_bag()])])
        head = obj('Head', [0, 1.72, 0], None, mesh('Sphere', part=1, Radius=0.2))
        arm = dict(Shape='Cylinder', Radius=0.04, Height=0.62)
        leg = dict(Shape='Cylinder', Radius=0.05, Height=0.82)
        arm_x, leg_x, shoulder, hip, arm_part, leg_part = 0.08, 0.1, 1.45, 0.82, 0, 0
        head_top = 1.95
    hand = obj('Hand', [0, -0.62, 0], None, None, [hammer()])
    return obj('Body', None, None, [{'type': 'BodyRenderer', 'Materials': materials}], [
        torso, head,
        limb('ArmL', [-arm_x, shoulder, 0], dict(arm), arm_part),
        limb('ArmR', [arm_x, shoulder, 0], dict(arm), arm_part, [hand]),
        limb('LegL', [-leg_x, hip, 0], dict(leg), leg_part),
        limb('LegR', [leg_x, hip, 0], dict(leg), leg_part),
        obj('CarryBagWithoutRig', [0, 1.2, -0.34 if look == 'Human' else -0.2]),
        crown(head_top)])

for look in ('Human', 'Stickman'):
    write(f'templates/characters/{look}Body.json', body(look))

def physics(look, locked_in_place=False):
    # A competitor's body is locked in place too: only its navigation agent moves it, except while shoved.
    body = {'type': 'RigidBody', 'Mass': 1, 'FreezeRotationX': True, 'FreezeRotationY': True, 'FreezeRotationZ': True}
    if locked_in_place: body.update(FreezePositionX=True, FreezePositionY=True, FreezePositionZ=True)
    return [{'type': 'Animator', 'Controller': f'animation/controllers/{look}.json'}, body,
            {'type': 'CapsuleCollider', 'Radius': 0.35, 'Height': 1.9, 'Center': [0, 0.95, 0]}]

def agent(priority):
    return {'type': 'NavAgent', 'enabled': False, 'Speed': 4.5, 'Acceleration': 12, 'Radius': 0.4, 'Height': 1.9,
            'AvoidancePriority': priority}

def slots(root):
    return [f'/{root}/Body/Torso/CarryBagWithRig/CarryBag/Brick{i}' for i in range(BRICK_SLOTS)]

def player(look):
    root = f'{look}0'
    b = f'/{root}/Body'
    return {'name': root, 'tag': 'Empty', 'layer': LAYER['Player'],
            'components': [
                {'type': 'Character', 'Hammer': b + '/ArmR/Hand/Hammer', 'Crown': b + '/Crown', 'ListBrick': slots(root),
                 'CarryBag': b + '/Torso/CarryBagWithRig/CarryBag', 'CarryBagWithRig': b + '/Torso/CarryBagWithRig',
                 'CarryBagWithoutRig': b + '/CarryBagWithoutRig', 'Radius': 1.5, 'Mask_Stone': mask('PlayerStone'),
                 'Mask_Competitors': mask('Competitor'), 'Body': b, 'ClipRock': 'sounds/StoneCrack.wav', 'ClipBuilding': 'sounds/BrickLaid.wav'},
                {'type': 'PlayerController', 'Speed': 6}] + physics(look) + [agent(60), {'type': 'AudioSourceComponent'}],
            'children': [{'template': f'templates/characters/{look}Body.json'}]}

def competitor(look):
    root = f'{look}1'
    b = f'/{root}/Body'
    tears = [obj(f'Drop{side}', [0.09 * (1 if side == 'R' else -1), -0.05, 0.19], None,
                 mesh('Sphere', M + 'Tear.json', Radius=0.04)) for side in 'LR']
    return {'name': root, 'tag': 'Empty', 'layer': LAYER['Competitor'],
            'components': [
                {'type': 'Competitors', 'Hammer': b + '/ArmR/Hand/Hammer', 'Crown': b + '/Crown', 'FX_Tear': f'/{root}/FX_Tear',
                 'ListBrick': slots(root), 'Radius': 1.5, 'Mask_Stone': mask('CompetitorStone'), 'Body': b, 'ClipFall': 'sounds/Fall.wav'}]
            + physics(look, locked_in_place=True) + [agent(50), {'type': 'AudioSourceComponent'}],
            'children': [{'template': f'templates/characters/{look}Body.json'},
                         obj('FX_Tear', [0, 1.75 if look == 'Human' else 1.72, 0], None, None, tears, active=False)]}

for look in ('Human', 'Stickman'):
    write(f'templates/characters/{look}0.json', player(look))
    write(f'templates/characters/{look}1.json', competitor(look))
    for s in range(2, 6):
        write(f'templates/characters/{look}{s}.json', {'template': f'templates/characters/{look}1.json', 'name': f'{look}{s}'})
