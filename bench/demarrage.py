#!/usr/bin/env python3
"""Start-up to the first paint of the demo board: vorlan against a bare Qt
Widgets program showing the same board picture (bench/demarrage_minimal.cpp).

Both are built in the same build folder (same compiler, same flags), then run
`fois` times each, interleaved, under QT_QPA_PLATFORM=offscreen and under an
Xvfb of their own. Each prints the milliseconds from its launch to the end of
the board's first paint (VORLAN_MESURE_DEMARRAGE holds the launch time) and
quits; vorlan also names the windows painted before its board. Prints the
medians and the ratio vorlan / minimal.

    bench/demarrage.py [--construction build] [--fois 21] [--affichage 84]
                       [--avant OTHER_VORLAN] [--sans-construire] [--temp DIR]

--avant runs another vorlan binary (one that knows VORLAN_MESURE_DEMARRAGE)
in the same rounds, for a before and after in one run. The demo's copies,
the settings and the journals go in --temp, by default a folder in RAM
(/dev/shm) when there is one: on a disk shared with other work, the syncs of
one run (and of other programs) would time the next one.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ICI = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(ICI)


def lancer(commande, env):
    env = dict(env)
    env["VORLAN_MESURE_DEMARRAGE"] = str(time.monotonic_ns())
    r = subprocess.run(commande, env=env, capture_output=True, text=True, timeout=60)
    ms, fenetres = None, ""
    for ligne in r.stdout.splitlines():
        if ligne.startswith("premier_affichage_ms "):
            ms = float(ligne.split()[1])
        elif ligne.startswith("fenetres_peintes_avant"):
            fenetres = ligne[len("fenetres_peintes_avant"):].strip()
    if ms is None:
        sys.exit(f"pas de mesure de {commande[0]} (code {r.returncode}) :\n{r.stdout}{r.stderr}")
    return ms, fenetres


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--construction", default=os.path.join(SOURCE, "build"))
    a.add_argument("--fois", type=int, default=21)
    a.add_argument("--affichage", type=int, default=84, help="Xvfb display number")
    a.add_argument("--avant", help="another vorlan binary run in the same rounds")
    a.add_argument("--sans-construire", action="store_true")
    a.add_argument("--temp", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    o = a.parse_args()

    if not o.sans_construire:
        subprocess.run(["cmake", "--build", o.construction, "-j5", "--target", "vorlan", "demarrage_minimal"],
                       check=True, stdout=subprocess.DEVNULL)
    programmes = {
        "minimal": [os.path.join(o.construction, "bench", "demarrage_minimal"),
                    os.path.join(SOURCE, "examples", "demo", "plateau.png")],
        "vorlan": [os.path.join(o.construction, "src", "app", "vorlan"), "--demo"],
    }
    if o.avant:
        programmes["avant"] = [o.avant, "--demo"]

    tmp = tempfile.mkdtemp(prefix="demarrage-", dir=o.temp)
    base = dict(os.environ)
    for k in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
        base.pop(k, None)
    base.update(XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_CACHE_HOME=os.path.join(tmp, "cache"),
                VORLAN_DEMO_DIR=os.path.join(tmp, "demo"))
    # Fontconfig's cache written in the run's own folder, first: a system
    # cache gone stale is otherwise scanned again by every program, under a
    # lock that other programs on the machine hold too.
    if os.path.exists("/etc/fonts/fonts.conf"):
        conf = os.path.join(tmp, "fonts.conf")
        with open(conf, "w") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                    f'  <cachedir>{os.path.join(tmp, "fontconfig")}</cachedir>\n'
                    '  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n</fontconfig>\n')
        base["FONTCONFIG_FILE"] = conf
    xvfb = subprocess.Popen(["Xvfb", f":{o.affichage}", "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{o.affichage}"):
                break
            time.sleep(0.05)
        plateformes = {
            "offscreen": dict(base, QT_QPA_PLATFORM="offscreen"),
            "X11 (Xvfb)": dict(base, QT_QPA_PLATFORM="xcb", DISPLAY=f":{o.affichage}"),
        }
        for nom, env in plateformes.items():
            for commande in programmes.values():  # a first run of each warms the caches
                lancer(commande, env)
            mesures = {p: [] for p in programmes}
            fenetres = {p: set() for p in programmes}
            for _ in range(o.fois):
                for p, commande in programmes.items():
                    ms, f = lancer(commande, env)
                    mesures[p].append(ms)
                    fenetres[p].add(f)
            med = {p: statistics.median(v) for p, v in mesures.items()}
            print(f"{nom}, {o.fois} lancements chacun (dossiers dans {tmp}), médiane (plus court) :")
            for p in programmes:
                peintes = " ; ".join(sorted(x or "aucune" for x in fenetres[p]))
                note = f"  fenêtres peintes avant le plateau : {peintes}" if p != "minimal" else ""
                print(f"  {p:8} {med[p]:7.1f} ms ({min(mesures[p]):.1f}){note}")
            for p in programmes:
                if p != "minimal":
                    print(f"  rapport {p} / minimal : {med[p] / med['minimal']:.2f}")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
