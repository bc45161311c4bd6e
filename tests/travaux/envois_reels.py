#!/usr/bin/python3
"""Each message sent at most once, with real processes: vorlan killed (kill
-9) while the sending command holds a message, then run again; and two
`vorlan --courrier --envoyer` started at once on the same game. The sending
command is a small script that keeps every message it is given.

    envois_reels.py VORLAN WORK DEMO
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import time

vorlan, work, demo = sys.argv[1:4]


def fail(text):
    print("ENVOIS REELS FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def partie(nom):
    d = os.path.join(work, nom)
    shutil.copytree(demo, d)
    for f in ("journal.txt", "joueurs.txt"):
        if os.path.exists(os.path.join(d, f)):
            os.remove(os.path.join(d, f))
    with open(os.path.join(d, "joueurs.txt"), "wb") as f:
        for v, j in (("Le Requin", "eloise"), ("Brutus", "jean"), ("Vipère", "zoe")):
            f.write(("%s;%s;%s@exemple.test\r\n" % (v, j, j)).encode("cp1252"))
    return d


def commande(nom, attente):
    """A sending command that files each message in its own file, after
    `attente` seconds."""
    boite = os.path.join(work, nom + "-boite")
    os.makedirs(boite, exist_ok=True)
    script = os.path.join(work, nom + "-envoi.sh")
    with open(script, "w") as f:
        f.write('m=$(mktemp "%s/m.XXXXXX"); cat > "$m"; sleep %s\n' % (boite, attente))
    return boite, "/bin/sh " + script


def recus(boite):
    return len(glob.glob(os.path.join(boite, "m.*")))


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8",
           XDG_CONFIG_HOME=os.path.join(work, "config"),
           VORLAN_EXPEDITEUR="L'Arbitre <arbitre@exemple.test>")

# Killed while the command holds the first message.
d = partie("tue")
if subprocess.run([vorlan, "--courrier", d], env=env, capture_output=True).returncode != 0:
    fail("--courrier failed")
boite, lente = commande("tue", 30)
p = subprocess.Popen([vorlan, "--courrier", "--envoyer", d], env=dict(env, VORLAN_ENVOI=lente),
                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
fin = time.time() + 60
while recus(boite) == 0 and time.time() < fin:
    time.sleep(0.05)
if recus(boite) != 1:
    fail("the first message never reached the command")
p.send_signal(signal.SIGKILL)
p.wait()
_, vite = commande("tue", 0)
r = subprocess.run([vorlan, "--courrier", "--envoyer", d], env=dict(env, VORLAN_ENVOI=vite),
                   capture_output=True, text=True, timeout=120)
print("after the kill -> %d\n%s%s" % (r.returncode, r.stdout, r.stderr))
if r.returncode != 1 or "brutus.eml" not in r.stderr or "peut-être" not in r.stderr:
    fail("the message in doubt is not told: %d %r" % (r.returncode, r.stderr))
if recus(boite) != 3:
    fail("%d messages received instead of 3 (one each)" % recus(boite))
r = subprocess.run([vorlan, "--courrier", "--envoyer", d], env=dict(env, VORLAN_ENVOI=vite),
                   capture_output=True, text=True, timeout=120)
if recus(boite) != 3:
    fail("a third run sent again: %d messages" % recus(boite))

# Two runs at once.
d = partie("deux")
boite, lente = commande("deux", 0.5)
e = dict(env, VORLAN_ENVOI=lente)
subprocess.run([vorlan, "--courrier", d], env=e, capture_output=True, check=True)
a = subprocess.Popen([vorlan, "--courrier", "--envoyer", d], env=e, stdout=subprocess.PIPE,
                     stderr=subprocess.PIPE, text=True)
b = subprocess.Popen([vorlan, "--courrier", "--envoyer", d], env=e, stdout=subprocess.PIPE,
                     stderr=subprocess.PIPE, text=True)
sorties = [x.communicate(timeout=120) for x in (a, b)]
codes = sorted([a.returncode, b.returncode])
print("two at once -> %s\n%s" % (codes, sorties))
if recus(boite) != 3:
    fail("two runs at once gave %d messages instead of 3" % recus(boite))
if codes != [0, 1]:
    fail("one run must send and the other refuse: %s" % codes)
print("each message sent once: after a kill, and with two runs at once")
