import json, os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')

def r(v):
    if isinstance(v, float):
        v = round(v, 3)
        return int(v) if v == int(v) and abs(v) < 1e6 else v
    if isinstance(v, list): return [r(x) for x in v]
    if isinstance(v, dict): return {k: r(x) for k, x in v.items()}
    return v

def inline(v): return json.dumps(r(v), ensure_ascii=False)

def fmt(v, ind=0):
    """Objects and lists of objects spread over lines; components, records and numbers inline."""
    pad = '  ' * ind
    if isinstance(v, dict):
        keys = list(v.keys())
        if not any(isinstance(v[k], (dict, list)) and k in ('objects', 'children', 'components', 'overrides', 'tracks', 'keys', 'states', 'transitions', 'parameters', 'events') for k in keys) and len(inline(v)) < 150:
            return inline(v)
        parts = []
        for k in keys:
            x = v[k]
            if k in ('components', 'states', 'transitions', 'parameters', 'events', 'keys') and isinstance(x, list):
                items = ',\n'.join(pad + '    ' + inline(c) for c in x)
                parts.append(pad + '  ' + json.dumps(k) + ': [\n' + items + '\n' + pad + '  ]' if x else pad + '  ' + json.dumps(k) + ': []')
            elif k == 'overrides':
                items = ',\n'.join(pad + '    ' + json.dumps(p) + ': ' + inline(o) for p, o in x.items())
                parts.append(pad + '  "overrides": {\n' + items + '\n' + pad + '  }')
            elif isinstance(x, list) and x and isinstance(x[0], dict):
                items = ',\n'.join(pad + '    ' + fmt(c, ind + 2).lstrip() for c in x)
                parts.append(pad + '  ' + json.dumps(k) + ': [\n' + items + '\n' + pad + '  ]')
            else:
                parts.append(pad + '  ' + json.dumps(k) + ': ' + inline(x))
        return '{\n' + ',\n'.join(parts) + '\n' + pad + '}'
    return inline(v)

def write(rel, v):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = fmt(v) + '\n'
    json.loads(text)
    open(path, 'w').write(text)
