#!/usr/bin/env python3
"""The growth table from bench_croissance's JSON output: each measure for
8, 32, 128 and 512 vehicles on the demo's board, with the exponent k of the
least-squares fit t = a n^k, then for 128 vehicles on the three boards,
with the exponent of the fit against the board picture's pixel count.

    python3 bench/exposants.py croissance-*.json
"""
import json
import math
import re
import sys

mesures = {}
for f in sys.argv[1:]:
    for b in json.load(open(f))["benchmarks"]:
        m = re.match(r"(BM_\w+)/plateau:(\d)/vehicules:(\d+)", b["name"])
        if not m or b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        nom, p, n = m.group(1), int(m.group(2)), int(m.group(3))
        if nom == "BM_memoire":
            v = b["VmRSS_Mo"]
        else:
            v = b["real_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
        mesures[(nom, p, n)] = v


def pente(xs, ys):
    lx = [math.log(x) for x in xs]
    ly = [math.log(y) for y in ys]
    mx, my = sum(lx) / len(lx), sum(ly) / len(ly)
    return sum((a - mx) * (b - my) for a, b in zip(lx, ly)) / sum((a - mx) ** 2 for a in lx)


def nombre(v):
    return f"{v:.3g}" if v < 1000 else f"{v:,.0f}"


noms = ["BM_vues", "BM_images_vues", "BM_zoom_x20", "BM_redraw", "BM_demarrage", "BM_memoire"]
pixels = [1440 * 960, 3600 * 2400, 7200 * 4800]
print("| Benchmark | 8 | 32 | 128 | 512 | exponent (vehicles) "
      "| 1440 × 960 | 3600 × 2400 | 7200 × 4800 | exponent (board pixels) |")
print("|---|---|---|---|---|---|---|---|---|---|")
for nom in noms:
    ns = [n for n in (8, 32, 128, 512) if (nom, 0, n) in mesures]
    ps = [p for p in range(3) if (nom, p, 128) in mesures]
    if not ns:
        continue
    ligne = [f"`{nom}`"]
    ligne += [nombre(mesures[(nom, 0, n)]) if n in ns else "" for n in (8, 32, 128, 512)]
    ligne.append(f"{pente(ns, [mesures[(nom, 0, n)] for n in ns]):.2f}" if len(ns) > 1 else "")
    ligne += [nombre(mesures[(nom, p, 128)]) if p in ps else "" for p in range(3)]
    ligne.append(f"{pente([pixels[p] for p in ps], [mesures[(nom, p, 128)] for p in ps]):.2f}"
                 if len(ps) > 1 else "")
    print("| " + " | ".join(ligne) + " |")
print("\nTimes in ms, memory (BM_memoire) in MB of VmRSS.")
