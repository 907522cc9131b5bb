import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fmt import write
write('templates/stones/Stone.json', {
    'name': 'Stone', 'position': [0, 0.35, 0],
    'components': [{'type': 'MeshHolder', 'Shape': 'Rock', 'Radius': 0.45, 'Seed': 1},
                   {'type': 'MeshRenderer', 'Material': 'materials/scenery/Stone.json'},
                   {'type': 'BoxCollider', 'Size': [0.8, 0.7, 0.8]},
                   {'type': 'Stone', 'Rocks': 'templates/rocks/RockBurst.json'}]})
