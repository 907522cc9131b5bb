import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fmt import write
# Okabe-Ito: readable for the common colour-vision deficiencies.
PALETTE = [('Orange', [0.902, 0.624, 0.0]), ('SkyBlue', [0.337, 0.706, 0.914]), ('BluishGreen', [0.0, 0.62, 0.451]),
           ('Yellow', [0.941, 0.894, 0.259]), ('Blue', [0.0, 0.447, 0.698]), ('Vermillion', [0.835, 0.369, 0.0])]
for i, (name, c) in enumerate(PALETTE):
    write(f'materials/palette/Slot{i}.json', {'color': c + [1]})
SCENERY = {'Grass': [0.55, 0.74, 0.42], 'Path': [0.83, 0.74, 0.55], 'Trunk': [0.47, 0.32, 0.2], 'Leaves': [0.27, 0.55, 0.3],
           'LeavesDark': [0.2, 0.44, 0.27], 'Boulder': [0.6, 0.6, 0.58], 'Fence': [0.76, 0.6, 0.42], 'Stone': [0.7, 0.7, 0.68]}
for name, c in SCENERY.items():
    write(f'materials/scenery/{name}.json', {'color': c + [1]})
CHARACTER = {'Skin': [0.96, 0.78, 0.64], 'Shirt': [0.8, 0.8, 0.8], 'Trousers': [0.25, 0.27, 0.35], 'StickHead': [0.97, 0.97, 0.97],
             'Wood': [0.55, 0.38, 0.22], 'Metal': [0.45, 0.47, 0.5], 'Gold': [1.0, 0.82, 0.2], 'Tear': [0.45, 0.75, 1.0], 'Brick': [0.75, 0.45, 0.35]}
for name, c in CHARACTER.items():
    write(f'materials/characters/{name}.json', {'color': c + [1]})
