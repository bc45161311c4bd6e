#!/usr/bin/python3
"""The players' replies through a real path. An SMTP server on 127.0.0.1
(aiosmtpd) files every message it accepts in one Maildir, as a mail server
delivers. vorlan --courrier --envoyer gives the turn mail to msmtp, msmtp to
that server; Python's email package composes the players' replies from the
messages received, quoting them as a mail program would (one with "Le … a
écrit :" and ">" lines, one with a fault, one from a forged address, one
player silent) and they reach the Maildir by SMTP too. Then
VORLAN_BOITE=<maildir> vorlan --relever --repondre takes them: its lines,
the Maildir's marks, the answers the server receives (threading, subject,
French text; none to the forger) and the gathered orders played by --ordres
are checked; a second run takes and sends nothing.

    releve_reel.py VORLAN WORK DEMO
"""
import email
import email.message
import email.policy
import email.utils
import mailbox
import os
import shutil
import smtplib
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


def fail(text):
    print("RELEVE REEL FAIL: " + text, file=sys.stderr)
    sys.exit(1)


class Livreur:
    """Files every message accepted in the Maildir, and keeps what it took."""

    def __init__(self, boite):
        self.boite = mailbox.Maildir(boite, create=True)
        self.recus = []

    async def handle_DATA(self, server, session, envelope):
        self.boite.add(envelope.original_content)
        self.recus.append((list(envelope.rcpt_tos), envelope.original_content))
        return "250 Message accepted"


def port_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def lire(octets):
    return email.message_from_bytes(octets, policy=email.policy.default)


def texte(m):
    return m.get_body(preferencelist=("plain",)).get_content().replace("\r\n", "\n")


shutil.rmtree(work, ignore_errors=True)
partie = os.path.join(work, "partie")
shutil.copytree(demo, partie)
for f in ("journal.txt", "joueurs.txt", "ordres.txt"):
    if os.path.exists(os.path.join(partie, f)):
        os.remove(os.path.join(partie, f))
shutil.rmtree(os.path.join(partie, "courrier"), ignore_errors=True)
joueurs = [("Le Requin", "Éloïse", "eloise@exemple.test"),
           ("Brutus", "Jean-Marc", "jean-marc@exemple.test"),
           ("Vipère", "Zoé", "zoe@exemple.test")]
with open(os.path.join(partie, "joueurs.txt"), "wb") as f:
    for v, j, a in joueurs:
        f.write(("%s;%s;%s\r\n" % (v, j, a)).encode("cp1252"))

maildir = os.path.join(work, "boite")
livreur = Livreur(maildir)
port = port_libre()
serveur = Controller(livreur, hostname="127.0.0.1", port=port)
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
               VORLAN_ENVOI="msmtp -C %s -t" % rc, VORLAN_BOITE=maildir)

    def lancer(*args):
        p = subprocess.run([vorlan, *args], env=env, capture_output=True, text=True, timeout=120)
        print("$ vorlan " + " ".join(args) + " -> %d\n%s%s" % (p.returncode, p.stdout, p.stderr))
        return p

    # The turn mail, sent through msmtp to the server.
    if lancer("--courrier", "--envoyer", partie).returncode != 0:
        fail("--courrier --envoyer failed")
    time.sleep(0.2)
    tour = {}
    for rcpt, octets in livreur.recus:
        tour[rcpt[0]] = lire(octets)
    if sorted(tour) != sorted(a for _, _, a in joueurs):
        fail("the server received the turn mail for %r" % sorted(tour))
    livreur.recus.clear()

    def repondre(recu, de, corps, cite):
        """A reply as a mail program writes it: on the thread, the message
        received quoted under the player's text."""
        r = email.message.EmailMessage()
        r["From"] = de
        r["To"] = str(recu["From"])
        r["Subject"] = "Re: " + str(recu["Subject"])
        r["Date"] = email.utils.formatdate(localtime=True)
        r["Message-ID"] = email.utils.make_msgid(domain="exemple.test")
        r["In-Reply-To"] = recu["Message-ID"]
        r["References"] = recu["Message-ID"]
        quote = "\n".join(("> " + l) if l else ">" for l in texte(recu).splitlines())
        r.set_content(corps + "\n" + cite + "\n" + quote + "\n")
        return r

    def poster(m):
        with smtplib.SMTP("127.0.0.1", port) as s:
            s.send_message(m)
        time.sleep(0.05) # the Maildir's order of arrival is the files' time

    def le_a_ecrit(m):
        return "Le lun. 4 janv. 2027 à 21:05, %s a écrit :" % str(m["From"])

    requin = repondre(tour["eloise@exemple.test"], "Éloïse <Eloise@Exemple.test>",
                      "Bonjour,\n\nphase 1\nz d\nphase 2\nz\n\nÀ bientôt,\nÉloïse\n",
                      le_a_ecrit(tour["eloise@exemple.test"]))
    brutus = repondre(tour["jean-marc@exemple.test"], "Jean-Marc <jean-marc@exemple.test>",
                      "phase 1\nz v\n", "On Mon, Jan 4, 2027 at 9:06 PM, L'Arbitre wrote:")
    faux = repondre(tour["zoe@exemple.test"], "Mallory <mallory@exemple.test>",
                    "phase 1\nz z z\n", le_a_ecrit(tour["zoe@exemple.test"]))
    for m in (requin, brutus, faux):
        poster(m)
    boite = mailbox.Maildir(maildir, create=False)
    if len(boite) != 6:
        fail("the Maildir holds %d messages, not 6" % len(boite))
    nouveaux_avant = set(os.listdir(os.path.join(maildir, "new")))
    livreur.recus.clear()

    p = lancer("--relever", "--repondre", partie)
    if p.returncode != 0:
        fail("--relever --repondre exited %d" % p.returncode)
    lignes = sorted(l for l in p.stdout.splitlines() if l.startswith("recu;"))
    attendu = sorted([
        "recu;Éloïse;Le Requin;valide;",
        "recu;Jean-Marc;Brutus;a_corriger;",
        "recu;mallory@exemple.test;Vipère;refuse;",
    ])
    if len(lignes) != 3 or any(not l.startswith(a) for l, a in zip(lignes, attendu)):
        fail("recu lines %r" % lignes)
    fautes = [l for l in lignes if ";a_corriger;" in l][0]
    if "ligne 2, colonne 3" not in fautes:
        fail("the fault is not told at the player's line and column: " + fautes)
    if "mallory@exemple.test" not in [l for l in lignes if ";refuse;" in l][0].split(";", 4)[4]:
        fail("the forged address is not the reason: %r" % lignes)

    # The three replies moved to cur/ with the S flag; the turn mail stays.
    nouveaux = set(os.listdir(os.path.join(maildir, "new")))
    pris = nouveaux_avant - nouveaux
    cur = os.listdir(os.path.join(maildir, "cur"))
    if len(pris) != 3 or len(cur) != 3 or any(not n.endswith(":2,S") for n in cur):
        fail("new/ before %r, after %r, cur/ %r" % (sorted(nouveaux_avant), sorted(nouveaux), sorted(cur)))
    if sorted(n.split(":")[0] for n in cur) != sorted(pris):
        fail("what left new/ is not what reached cur/")
    ids_pris = set()
    for n in cur:
        with open(os.path.join(maildir, "cur", n), "rb") as f:
            ids_pris.add(lire(f.read())["Message-ID"])
    if ids_pris != {requin["Message-ID"], brutus["Message-ID"], faux["Message-ID"]}:
        fail("the messages taken are not the replies")

    # Each answer reached the server on its thread, in French.
    time.sleep(0.2)
    reponses = {}
    for rcpt, octets in livreur.recus:
        m = lire(octets)
        reponses[m["In-Reply-To"]] = (rcpt, m)
    if len(livreur.recus) != 2:
        fail("the server received %d answers, not 2" % len(livreur.recus))
    # The forged reply is kept for the referee, and nothing goes back to a
    # stranger.
    if any("mallory@exemple.test" in [a.lower() for a in rcpt] for rcpt, _ in livreur.recus):
        fail("an answer went to the forger")
    if faux["Message-ID"] in reponses:
        fail("the forged reply was answered")
    cas = [(requin, "eloise@exemple.test", ["Ordres reçus pour Le Requin, tour 1", "phase 1\n  Le Requin : z d",
                                            "phase 2\n  Le Requin : z", "SHA-256 du texte accepté : "]),
           (brutus, "jean-marc@exemple.test", ["Vos ordres pour Brutus, tour 1, ne peuvent pas être joués",
                                               "ligne 2, colonne 3", "Renvoyez tous vos ordres"])]
    for question, adresse, phrases in cas:
        if question["Message-ID"] not in reponses:
            fail("no answer names %s in In-Reply-To" % question["Message-ID"])
        rcpt, m = reponses[question["Message-ID"]]
        if [a.lower() for a in rcpt] != [adresse]:
            fail("the answer to %s went to %r" % (adresse, rcpt))
        if question["Message-ID"] not in str(m["References"]).split():
            fail("References %r lack the reply's Message-ID" % str(m["References"]))
        if question["References"] not in str(m["References"]).split():
            fail("References %r lose the thread" % str(m["References"]))
        if str(m["Subject"]) != str(question["Subject"]):
            fail("subject %r, not %r" % (str(m["Subject"]), str(question["Subject"])))
        if not str(m["Subject"]).startswith("Re: Tour 1 — "):
            fail("subject %r" % str(m["Subject"]))
        t = texte(m)
        for ph in phrases:
            if ph not in t:
                fail("the answer to %s lacks %r:\n%s" % (adresse, ph, t))
        print("ok: answer to %s on its thread" % adresse)

    # The journal's history: a RECU line per message taken (its archive),
    # then a REPONSE line per answer, with the Message-ID the server got.
    with open(os.path.join(partie, "journal.txt"), "rb") as f:
        journal = [l.split(";") for l in f.read().decode("cp1252").split("\r\n")]
    recus = [l for l in journal if l[0] == "RECU"]
    envoyees = [l for l in journal if l[0] == "REPONSE"]
    if sorted((l[3], l[4], l[5]) for l in recus) != sorted([("Éloïse", "Le Requin", "valide"),
                                                            ("Jean-Marc", "Brutus", "a_corriger"),
                                                            ("mallory@exemple.test", "Vipère", "refuse")]):
        fail("RECU lines %r" % recus)
    for l in recus:
        if not os.path.isfile(os.path.join(partie, l[6])) or not l[6].startswith("courrier/tour-1/recus/"):
            fail("a RECU line names no archived message: %r" % l)
    ids = sorted(str(m["Message-ID"]).strip("<>") for _, m in reponses.values())
    if sorted(l[5] for l in envoyees) != ids or any(l[6] != "ok" for l in envoyees):
        fail("REPONSE lines %r, answers %r" % (envoyees, ids))
    print("ok: the journal notes 3 messages taken and 2 answers")

    # The gathered orders: only Éloïse's, and they play.
    with open(os.path.join(partie, "ordres.txt"), "rb") as f:
        ordres = f.read().decode("cp1252")
    if ordres != "# Tour 1, ordres reçus par courrier\r\nphase 1\r\nLe Requin : z d\r\nphase 2\r\nLe Requin : z\r\n":
        fail("ordres.txt %r" % ordres)
    p = lancer("--ordres", os.path.join(partie, "ordres.txt"), partie)
    if p.returncode != 0 or "pose;Le Requin;" not in p.stdout:
        fail("--ordres on the gathered file exited %d" % p.returncode)

    # A second run takes nothing and sends nothing, though the answers are
    # in the Maildir now too.
    livreur.recus.clear()
    avant = sorted(os.listdir(os.path.join(maildir, "new")))
    p = lancer("--relever", "--repondre", partie)
    time.sleep(0.2)
    if p.returncode != 0 or "recu;" in p.stdout or livreur.recus:
        fail("the second run took or sent something: %r, %d sent" % (p.stdout, len(livreur.recus)))
    if sorted(os.listdir(os.path.join(maildir, "new"))) != avant:
        fail("the second run changed new/")
finally:
    serveur.stop()
print("relevé réel: ok")
