#!/usr/bin/python3
"""The turn's mail through a real path: vorlan --courrier prepares the demo
game's mail, vorlan --courrier --envoyer gives it to msmtp, msmtp to an SMTP
server on 127.0.0.1 (aiosmtpd) started and stopped here. The messages the
server receives are read by Python's own email package and checked against
the folder: recipients, decoded subject, text, every attachment byte for
byte. One player's address is refused by the server: his failure is told,
his message stays, and a second sending sends his alone.

    envoi_reel.py VORLAN WORK DEMO
"""
import email
import email.policy
import os
import shutil
import socket
import subprocess
import sys
import time

try:
    from aiosmtpd.controller import Controller
except ImportError:
    print("python3-aiosmtpd is missing", file=sys.stderr)
    sys.exit(77)
if shutil.which("msmtp") is None:
    print("msmtp is missing", file=sys.stderr)
    sys.exit(77)

vorlan, work, demo = sys.argv[1:4]


def code_sujet(partie, tour, vehicule):
    """The player's code, worked out from the game's secret as Vorlan does."""
    import base64, hashlib, hmac
    with open(os.path.join(partie, "courrier", "secret.txt")) as f:
        secret = bytes.fromhex(f.read().strip())
    h = hmac.new(secret, b"%d\n" % tour + vehicule.encode(), hashlib.sha256).digest()
    return "T%d-%s" % (tour, base64.b32encode(h[:5]).decode()[:4])


def fail(text):
    print("ENVOI REEL FAIL: " + text, file=sys.stderr)
    sys.exit(1)


class Boite:
    """Keeps every message accepted; refuses one recipient."""

    def __init__(self):
        self.recus = []

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refuse@"):
            return "550 5.1.1 boite inconnue"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.recus.append((envelope.mail_from, list(envelope.rcpt_tos), envelope.original_content))
        return "250 Message accepted"


def port_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


shutil.rmtree(work, ignore_errors=True)
partie = os.path.join(work, "partie")
shutil.copytree(demo, partie)
for f in ("journal.txt", "joueurs.txt"):
    if os.path.exists(os.path.join(partie, f)):
        os.remove(os.path.join(partie, f))
shutil.rmtree(os.path.join(partie, "courrier"), ignore_errors=True)
joueurs = [("Le Requin", "Éloïse", "eloise@exemple.test"),
           ("Brutus", "Jean-Marc", "refuse@exemple.test"),
           ("Vipère", "Zoé", "zoe@exemple.test")]
with open(os.path.join(partie, "joueurs.txt"), "wb") as f:
    for v, j, a in joueurs:
        f.write(("%s;%s;%s\r\n" % (v, j, a)).encode("cp1252"))

boite = Boite()
port = port_libre()
serveur = Controller(boite, hostname="127.0.0.1", port=port)
serveur.start()
try:
    rc = os.path.join(work, "msmtprc")
    with open(rc, "w") as f:
        f.write("defaults\nauth off\ntls off\n\naccount local\nhost 127.0.0.1\nport %d\n"
                "from arbitre@exemple.test\n\naccount default : local\n" % port)
    os.chmod(rc, 0o600)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8",
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               VORLAN_EXPEDITEUR="L'Arbitre Étienne <arbitre@exemple.test>",
               VORLAN_ENVOI="msmtp -C %s -t" % rc)

    def lancer(*args):
        p = subprocess.run([vorlan, *args], env=env, capture_output=True, text=True, timeout=120)
        print("$ vorlan " + " ".join(args) + " -> %d\n%s%s" % (p.returncode, p.stdout, p.stderr))
        return p

    # A sender that is not "Nom <adresse>" stops the batch run before anything.
    env_faux = dict(env, VORLAN_EXPEDITEUR="L'Arbitre")
    p = subprocess.run([vorlan, "--courrier", partie], env=env_faux, capture_output=True, text=True, timeout=120)
    if p.returncode != 1 or "VORLAN_EXPEDITEUR" not in p.stderr or os.path.exists(os.path.join(partie, "courrier")):
        fail("a bad VORLAN_EXPEDITEUR: exit %d, %r" % (p.returncode, p.stderr))

    p = lancer("--courrier", partie)
    if p.returncode != 0:
        fail("--courrier exited %d" % p.returncode)
    dossier = os.path.join(partie, "courrier", "tour-1")
    attendus = sorted(["le-requin", "brutus", "vipere"])
    for n in attendus:
        for e in (".eml", ".gif", ".png", ".txt"):
            if not os.path.isfile(os.path.join(dossier, n + e)):
                fail("missing " + n + e)
    if subprocess.run(["sha256sum", "--quiet", "-c", "SHA256SUMS"], cwd=dossier).returncode != 0:
        fail("SHA256SUMS does not check")

    p = lancer("--courrier", "--envoyer", partie)
    if p.returncode == 0:
        fail("a refused recipient must fail the sending")
    sortie = p.stdout + p.stderr
    if "Courrier envoyé à 2 joueurs sur 3 ; échec pour Jean-Marc : code de sortie" not in sortie:
        fail("the caption of the sending is not told: " + sortie)
    time.sleep(0.2)
    if len(boite.recus) != 2:
        fail("the server received %d messages, not 2" % len(boite.recus))

    par_adresse = {}
    for mail_from, rcpt, octets in boite.recus:
        m = email.message_from_bytes(octets, policy=email.policy.default)
        if mail_from != "arbitre@exemple.test":
            fail("envelope sender " + mail_from)
        if len(rcpt) != 1:
            fail("recipients %r" % rcpt)
        par_adresse[rcpt[0]] = m
    for vehicule, joueur, adresse in joueurs:
        if adresse.startswith("refuse@"):
            continue
        m = par_adresse.get(adresse)
        if m is None:
            fail("nothing received for " + adresse)
        nom = {"Le Requin": "le-requin", "Vipère": "vipere"}[vehicule]
        if str(m["Subject"]) != "Tour 1 — %s [%s]" % (vehicule, code_sujet(partie, 1, vehicule)):
            fail("subject %r" % str(m["Subject"]))
        if m["To"].addresses[0].display_name != joueur or m["To"].addresses[0].addr_spec != adresse:
            fail("To %r" % str(m["To"]))
        if m["From"].addresses[0].display_name != "L'Arbitre Étienne":
            fail("From %r" % str(m["From"]))
        if not m["Date"] or not m["Message-ID"]:
            fail("no Date or Message-ID")
        texte = m.get_body(preferencelist=("plain",)).get_content()
        for attendu in ("Bonjour %s," % joueur, "Votre position : %s(" % vehicule, "Pièces jointes"):
            if attendu not in texte:
                fail("the text lacks %r:\n%s" % (attendu, texte))
        pieces = {a.get_filename(): a.get_payload(decode=True) for a in m.iter_attachments()}
        if sorted(pieces) != sorted([nom + ".png", nom + ".txt", nom + ".gif"]):
            fail("attachments %r" % sorted(pieces))
        for f, octets in pieces.items():
            with open(os.path.join(dossier, f), "rb") as d:
                if d.read() != octets:
                    fail(f + " is not the file of the folder byte for byte")
        print("ok: %s <%s>: %d attachments equal to the folder's files" % (joueur, adresse, len(pieces)))

    # Each message given to the command is one COURRIER line of the journal.
    def courriers():
        with open(os.path.join(partie, "journal.txt"), "rb") as f:
            return [l.decode("cp1252").split(";")[3:6] for l in f.read().split(b"\r\n")
                    if l.startswith(b"COURRIER;")]
    attendu = sorted([["Éloïse", "courrier/tour-1/le-requin.eml", "ok"],
                      ["Jean-Marc", "courrier/tour-1/brutus.eml", "echec"],
                      ["Zoé", "courrier/tour-1/vipere.eml", "ok"]])
    if sorted(courriers()) != attendu:
        fail("journal lines %r" % courriers())

    # The failed message is still there, and the next sending sends it alone.
    if not os.path.isfile(os.path.join(dossier, "brutus.eml")):
        fail("the failed message left the folder")
    boite.recus.clear()
    p = lancer("--courrier", "--envoyer", partie)
    if "échec pour Jean-Marc" not in p.stdout + p.stderr or len(boite.recus) != 0:
        fail("the second sending must try Jean-Marc alone")
    if "Courrier envoyé à 0 joueur sur 1" not in p.stdout + p.stderr:
        fail("the second sending must count one message: " + p.stdout + p.stderr)
    if len(courriers()) != 4 or courriers()[-1] != ["Jean-Marc", "courrier/tour-1/brutus.eml", "echec"]:
        fail("journal lines after the second sending %r" % courriers())
finally:
    serveur.stop()
print("envoi réel: ok")
