#!/usr/bin/env python3
"""Writes a game folder for the whole-program measurements: the demo's
pictures and scenery, N vehicles (copies of the demo's six, spread over the
board with a fixed seed) and, with --plateau LxH, a board picture of that
many pixels (a grey floor with a dark wall down the middle); with --texture
as well, the floor is mottled (a fixed-seed noise, blurred), so that the
picture coders have work.

    bench/faire_partie.py 128 /tmp/p128
    bench/faire_partie.py 512 /tmp/p512 --plateau 7200x4800
    bench/faire_partie.py 24 /tmp/p24 --plateau 7200x4800 --texture
"""
import argparse
import math
import os
import random
import shutil
import subprocess

ici = os.path.dirname(os.path.abspath(__file__))
demo = os.path.join(ici, "..", "examples", "demo")

a = argparse.ArgumentParser()
a.add_argument("vehicules", type=int)
a.add_argument("dossier")
a.add_argument("--plateau", default="")
a.add_argument("--graine", type=int, default=128)
a.add_argument("--texture", action="store_true")
o = a.parse_args()

os.makedirs(o.dossier, exist_ok=True)
for f in os.listdir(demo):
    if f.endswith(".png") or f == "decors.txt":
        shutil.copy(os.path.join(demo, f), o.dossier)
with open(os.path.join(demo, "config.txt"), newline="") as f:
    config = f.read().split("\r\n")[0].split(";")
larg, haut = float(config[0]), float(config[1])
fond = config[4]
if o.plateau:
    w, h = (int(v) for v in o.plateau.split("x"))
    fond = "grand.png"
    # ImageMagick draws the big board: grey floor, a wall down the middle.
    sol = ["xc:#b4b4a0"]
    if o.texture:
        sol = ["xc:#b4b4a0", "-seed", str(o.graine), "-attenuate", "0.6", "+noise", "Gaussian", "-blur", "0x1.5"]
    subprocess.run(["convert", "-size", f"{w}x{h}"] + sol + ["-fill", "#202020", "-draw",
                    f"rectangle {w // 2 - w // 200},{h // 8} {w // 2 + w // 200},{h * 7 // 8}",
                    os.path.join(o.dossier, fond)], check=True)
with open(os.path.join(o.dossier, "config.txt"), "w", newline="") as f:
    f.write(f"{config[0]};{config[1]};{config[2]};{config[3]};{fond}\r\n")

with open(os.path.join(demo, "cars.txt"), newline="", encoding="cp1252") as f:
    modeles = [l.split(";") for l in f.read().split("\r\n") if l]
g = random.Random(o.graine)
lignes = []
for i in range(o.vehicules):
    m = modeles[i % len(modeles)]
    if i < len(modeles):
        lignes.append(";".join(m))
        continue
    x, y = g.uniform(1, larg - 1), g.uniform(1, haut - 1)
    ang = g.uniform(-math.pi, math.pi)
    m = list(m)
    m[0], m[1], m[2] = repr(round(x, 4)), repr(round(y, 4)), repr(round(ang, 6))
    m[5] = f"{m[5]} {i + 1}"
    lignes.append(";".join(m))
with open(os.path.join(o.dossier, "cars.txt"), "w", newline="", encoding="cp1252") as f:
    f.write("\r\n".join(lignes) + "\r\n")
