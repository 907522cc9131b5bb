"""What a running process holds resident, summed by what is mapped: usage `resident_by_mapping.py PID`.

Reads /proc/PID/smaps. Each row is a file (its code, marked "(code)", apart from its data) or the
anonymous memory; the columns are kB: resident, private (not shared with another process) and
anonymous (memory of this process's own: the heap, and the pages of a library's data it wrote).
The largest single anonymous mappings follow: the allocator's arenas hold the heap."""
import re
import sys
from collections import defaultdict

MAPPING = re.compile(r"^[0-9a-f]+-[0-9a-f]+ ")


def read(pid):
    mappings = []
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            if MAPPING.match(line):
                parts = line.split(None, 5)
                path = parts[5].strip() if len(parts) > 5 else ""
                name = path.rsplit("/", 1)[-1] if path.startswith("/") else (path or "[anonymous]")
                if path.startswith("/") and "x" in parts[1]:
                    name += " (code)"
                mappings.append({"name": name, "range": parts[0], "rss": 0, "private": 0, "anon": 0})
            elif line.startswith("Rss:"):
                mappings[-1]["rss"] += int(line.split()[1])
            elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                mappings[-1]["private"] += int(line.split()[1])
            elif line.startswith("Anonymous:"):
                mappings[-1]["anon"] += int(line.split()[1])
    return mappings


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__.splitlines()[0])
    mappings = read(sys.argv[1])
    rows = defaultdict(lambda: [0, 0, 0])
    for m in mappings:
        row = rows[m["name"]]
        row[0] += m["rss"]
        row[1] += m["private"]
        row[2] += m["anon"]
    print(f"{'mapping':44} {'resident':>9} {'private':>9} {'anonymous':>9}")
    for name, (rss, private, anon) in sorted(rows.items(), key=lambda kv: -kv[1][0]):
        if rss >= 512:
            print(f"{name[:44]:44} {rss:9} {private:9} {anon:9}")
    totals = [sum(row[i] for row in rows.values()) for i in range(3)]
    print(f"{'all':44} {totals[0]:9} {totals[1]:9} {totals[2]:9}")
    print("\nlargest anonymous mappings (kB resident of kB mapped):")
    anonymous = sorted((m for m in mappings if m["name"] == "[anonymous]"), key=lambda m: -m["anon"])
    for m in anonymous[:4]:
        low, high = (int(x, 16) for x in m["range"].split("-"))
        print(f"  {m['anon']:9} of {(high - low) // 1024:9}  at {m['range']}")


if __name__ == "__main__":
    main()
