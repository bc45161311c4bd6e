#!/usr/bin/env python3
"""The turn's mail, measured from outside: for the demo game (six players,
40 moves) and for a textured big board (7200 x 4800 pixels, 24 vehicles,
160 moves, with 24 players and with 2), runs `vorlan --courrier` under
/usr/bin/time, then compares each player's GIF with what `gifsicle -O3`
makes of the same frames and each view picture with what `optipng -o2`
makes of it, and prints the largest message, the wall time and the peak
resident memory. gifsicle and optipng are the yardsticks only (Debian
packages of those names).

    bench/courrier_tailles.py build/src/app/vorlan /tmp/tailles
    bench/courrier_tailles.py build/src/app/vorlan /tmp/tailles --avant /tmp/vieux/vorlan

With --avant, the same games are run by the other program too, in the same
run, and both are printed.
"""
import argparse
import glob
import os
import random
import shutil
import subprocess
import sys

ici = os.path.dirname(os.path.abspath(__file__))
demo = os.path.join(ici, "..", "examples", "demo")


def noms_vehicules(dossier):
    with open(os.path.join(dossier, "cars.txt"), newline="", encoding="cp1252") as f:
        return [l.split(";")[5] for l in f.read().split("\r\n") if l]


def ecrire_ordres(dossier, coups, graine):
    """`coups` moves, one a vehicle a phase, in the vehicles' order."""
    noms = noms_vehicules(dossier)
    g = random.Random(graine)
    lignes, n, phase = [], 0, 0
    while n < coups:
        phase += 1
        lignes.append(f"phase {phase}")
        for nom in noms:
            if n == coups:
                break
            lignes.append(f"{nom} : {g.choice(['s', 's', 'z', 'd', 'q', 'w', 'c'])}")
            n += 1
    with open(os.path.join(dossier, "ordres.txt"), "w", newline="", encoding="cp1252") as f:
        f.write("\r\n".join(lignes) + "\r\n")


def ecrire_joueurs(dossier, combien):
    noms = noms_vehicules(dossier)[:combien]
    with open(os.path.join(dossier, "joueurs.txt"), "w", newline="", encoding="cp1252") as f:
        f.write("".join(f"{v};Joueur {i + 1};joueur{i + 1}@exemple.fr\r\n" for i, v in enumerate(noms)))


def faire_jeu(dossier, vorlan, grand):
    if os.path.isdir(dossier):
        shutil.rmtree(dossier)
    if grand:
        subprocess.run([sys.executable, os.path.join(ici, "faire_partie.py"), "24", dossier, "--plateau", "7200x4800",
                        "--texture"], check=True)
        ecrire_ordres(dossier, 160, 160)
    else:
        shutil.copytree(demo, dossier)
        ecrire_ordres(dossier, 40, 40)
    subprocess.run([vorlan, "--ordres", "ordres.txt", dossier], cwd=dossier, check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


def courrier(vorlan, dossier, joueurs):
    ecrire_joueurs(dossier, joueurs)
    shutil.rmtree(os.path.join(dossier, "courrier"), ignore_errors=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", VORLAN_EXPEDITEUR="Arbitre <arbitre@exemple.fr>")
    r = subprocess.run(["/usr/bin/time", "-f", "%e %M", vorlan, "--courrier", dossier], cwd=dossier, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    secondes, ko = r.stderr.strip().splitlines()[-1].split()
    tour = sorted(glob.glob(os.path.join(dossier, "courrier", "tour-*")))[-1]
    return tour, float(secondes), int(ko) / 1024


def ratios(tour, ext, outil):
    r = []
    for f in sorted(glob.glob(os.path.join(tour, "*." + ext))):
        sortie = f + ".opt"
        if os.path.exists(sortie):
            os.remove(sortie)
        if ext == "gif":
            subprocess.run(["gifsicle", "-O3", f, "-o", sortie], check=True)
        else:
            subprocess.run(["optipng", "-quiet", "-o2", f, "-out", sortie], check=True)
        r.append((os.path.basename(f), os.path.getsize(f), os.path.getsize(sortie)))
        os.remove(sortie)
    return r


def mesurer(nom, vorlan, dossier, joueurs, tailles=True):
    tour, secondes, mo = courrier(vorlan, dossier, joueurs)
    print(f"{nom}: {joueurs} players, {secondes:.2f} s wall, peak {mo:.0f} MB")
    if not tailles:
        return
    for ext, outil in (("gif", "gifsicle -O3"), ("png", "optipng -o2")):
        r = ratios(tour, ext, outil)
        q = [a / b for _, a, b in r]
        print(f"  {ext}: {len(r)} files, {sum(a for _, a, _ in r) / 1e6:.2f} MB; {outil} {sum(b for _, _, b in r) / 1e6:.2f} MB;"
              f" ratio min {min(q):.3f} max {max(q):.3f}")
    eml = [os.path.getsize(f) for f in glob.glob(os.path.join(tour, "*.eml"))]
    print(f"  eml: largest {max(eml) / 1e6:.2f} MB, smallest {min(eml) / 1e6:.2f} MB")


a = argparse.ArgumentParser()
a.add_argument("vorlan")
a.add_argument("travail")
a.add_argument("--avant", default="")
o = a.parse_args()
os.makedirs(o.travail, exist_ok=True)
programmes = [("after", os.path.abspath(o.vorlan))]
if o.avant:
    programmes.insert(0, ("before", os.path.abspath(o.avant)))
d_demo, d_grand = os.path.join(o.travail, "demo"), os.path.join(o.travail, "grand")
faire_jeu(d_demo, programmes[-1][1], False)
faire_jeu(d_grand, programmes[-1][1], True)
for qui, vorlan in programmes:
    print(f"== {qui}: {vorlan}")
    mesurer("demo", vorlan, d_demo, 6)
    mesurer("big board", vorlan, d_grand, 24)
    mesurer("big board", vorlan, d_grand, 2, tailles=False)
