import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fmt import write
# Okabe-Ito: readable for the common colour-vision deficiencies.
PALETTE = [('Orange', [0.902, 0.624, 0.0]), ('SkyBlue', [0.337, 0.706, 0.914]), ('BluishGreen', [0.0, 0.62, 0.451]),
           ('Yellow', [0.941, 0.894, 0.259]), ('Blue', [0.0, 0.447, 0.698]), ('Vermillion', [0.835, 0.369, 0.0])]
for i, (name, c) in enumerate(PALETTE):
    write(f'materials/palette/Slot{i}.json', {'color': c + [1]})
# Scenery of both worlds, muted so that the palette stays the most saturated colour on screen.
SCENERY = {'Grass': [0.52, 0.62, 0.44], 'Path': [0.77, 0.71, 0.57], 'Trunk': [0.44, 0.33, 0.24], 'Leaves': [0.33, 0.47, 0.32],
           'LeavesDark': [0.25, 0.37, 0.28], 'Boulder': [0.6, 0.6, 0.58], 'Fence': [0.66, 0.56, 0.44], 'Stone': [0.7, 0.7, 0.68],
           'Pond': [0.43, 0.55, 0.58], 'Reed': [0.56, 0.58, 0.4], 'Sand': [0.77, 0.72, 0.6], 'WetSand': [0.68, 0.62, 0.5],
           'Sea': [0.4, 0.54, 0.6], 'Palm': [0.4, 0.5, 0.34], 'PalmTrunk': [0.58, 0.48, 0.37], 'Driftwood': [0.64, 0.6, 0.53],
           'Cliff': [0.66, 0.6, 0.52], 'Shrub': [0.46, 0.52, 0.38], 'FarGrass': [0.47, 0.56, 0.41]}
for name, c in SCENERY.items():
    write(f'materials/scenery/{name}.json', {'color': c + [1]})
CHARACTER = {'Skin': [0.96, 0.78, 0.64], 'Shirt': [0.8, 0.8, 0.8], 'Trousers': [0.25, 0.27, 0.35], 'StickHead': [0.97, 0.97, 0.97],
             'Wood': [0.55, 0.38, 0.22], 'Metal': [0.45, 0.47, 0.5], 'Gold': [1.0, 0.82, 0.2], 'Tear': [0.45, 0.75, 1.0], 'Brick': [0.75, 0.45, 0.35]}
for name, c in CHARACTER.items():
    write(f'materials/characters/{name}.json', {'color': c + [1]})
# Finished buildings: muted, so the flags and the characters' colours stand out in the city.
BUILDING = {'Plaster': [0.86, 0.82, 0.74], 'Stone': [0.63, 0.62, 0.59], 'Barn': [0.56, 0.36, 0.31], 'Whitewash': [0.93, 0.92, 0.88],
            'Marble': [0.88, 0.87, 0.84], 'Hull': [0.52, 0.4, 0.3], 'Sandstone': [0.8, 0.71, 0.56], 'Lacquer': [0.56, 0.37, 0.32],
            'Roof': [0.6, 0.4, 0.34], 'Wood': [0.46, 0.34, 0.25], 'Dark': [0.24, 0.22, 0.22], 'Glass': [0.86, 0.83, 0.62],
            'Sail': [0.92, 0.9, 0.84], 'Water': [0.42, 0.55, 0.6], 'Trim': [0.78, 0.76, 0.72], 'Band': [0.64, 0.4, 0.36]}
for name, c in BUILDING.items():
    write(f'materials/buildings/{name}.json', {'color': c + [1]})

# The band round the site where the player delivers: dark, so it stands out on grass and sand alike.
write('materials/site/DropOff.json', {'color': [0.17, 0.19, 0.28, 1]})

def saturation(c): return (max(c) - min(c)) / max(c)
# Nothing of the scenery or the finished buildings may come near the least saturated palette colour.
for group in (SCENERY, BUILDING):
    for name, c in group.items():
        assert saturation(c) < 0.75 * min(saturation(p) for _, p in PALETTE), name + ' is too saturated beside the palette'
