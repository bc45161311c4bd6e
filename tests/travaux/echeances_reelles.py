#!/usr/bin/python3
"""Deadlines, reminders and late players on a faked clock (faketime), with
real processes, TZ=Europe/Paris and summer time beginning on Sunday 28 March
2027 at 02:00. The sending command files each message it is given.

    echeances_reelles.py VORLAN WORK DEMO
"""
import email
import email.utils
import glob
import os
import shutil
import subprocess
import sys
import time
import datetime
from zoneinfo import ZoneInfo

vorlan, work, demo = sys.argv[1:4]
if not shutil.which("faketime"):
    sys.exit(77)

JOUEURS = (("Le Requin", "eloise"), ("Brutus", "jean"), ("Vipère", "zoe"))


def fail(text):
    print("ECHEANCES FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def partie(nom, reglages=None, defaut=None):
    d = os.path.join(work, nom)
    shutil.copytree(demo, d)
    with open(os.path.join(d, "joueurs.txt"), "wb") as f:
        for v, j in JOUEURS:
            f.write(("%s;%s;%s@exemple.test\r\n" % (v, j, j)).encode("cp1252"))
    if reglages:
        with open(os.path.join(d, "echeances.txt"), "wb") as f:
            f.write(reglages.encode("cp1252"))
    if defaut:
        with open(os.path.join(d, "ordres_defaut.txt"), "wb") as f:
            f.write(defaut.encode("cp1252"))
    for s in ("new", "cur", "tmp"):
        os.makedirs(os.path.join(d + "-maildir", s))
    boite = d + "-envoyes"
    os.makedirs(boite)
    script = d + "-envoi.sh"
    with open(script, "w") as f:
        f.write('m=$(mktemp "%s/m.XXXXXX"); cat > "$m"; sleep ${ATTENTE:-0}\n' % boite)
    return d


def env_de(d, **plus):
    e = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8", TZ="Europe/Paris",
             XDG_CONFIG_HOME=os.path.join(work, "config"),
             VORLAN_EXPEDITEUR="L'Arbitre <arbitre@exemple.test>",
             VORLAN_ENVOI="/bin/sh " + d + "-envoi.sh", VORLAN_BOITE=d + "-maildir",
             # faketime is preloaded before a sanitizer build's runtime.
             ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    e.update(plus)
    return e


def lancer(d, quand, *args, attendu=0, **plus):
    r = subprocess.run(["faketime", quand, vorlan] + list(args) + [d], env=env_de(d, **plus),
                       capture_output=True, text=True, timeout=120)
    if attendu is not None and r.returncode != attendu:
        fail("%s at %s -> %d (not %d)\n%s%s" % (args, quand, r.returncode, attendu, r.stdout, r.stderr))
    return r


def envoyes(d):
    r = []
    for f in sorted(glob.glob(os.path.join(d + "-envoyes", "m.*")), key=os.path.getmtime):
        with open(f, "rb") as x:
            r.append(email.message_from_bytes(x.read()))
    return r


def adresse(m):
    return email.utils.parseaddr(m["To"])[1]


def texte(m):
    for p in m.walk():
        if p.get_content_type() == "text/plain":
            return p.get_payload(decode=True).decode("utf-8")
    return ""


def ids(d):
    r = {}
    with open(os.path.join(d, "courrier/tour-1/manifeste.txt"), encoding="utf-8") as f:
        for l in f:
            c = l.rstrip("\n").split(";")
            if c[0] == "message":
                r[c[4]] = c[6]
    return r


def repondre(d, joueur, ordres, n, arrivee=None):
    m = ("From: %s@exemple.test\r\nTo: arbitre@exemple.test\r\nSubject: Re: Tour 1\r\n"
         "Message-ID: <r%d@exemple.test>\r\nIn-Reply-To: <%s>\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n%s"
         % (joueur, n, ids(d)[joueur], ordres))
    chemin = os.path.join(d + "-maildir", "new", "%d.M%d.hote" % (1774000000 + n, n))
    with open(chemin, "w") as f:
        f.write(m)
    if arrivee:
        t = datetime.datetime.strptime(arrivee, "%Y-%m-%d %H:%M").replace(tzinfo=ZoneInfo("Europe/Paris")).timestamp()
        os.utime(chemin, (t, t))


def lignes(r, debut):
    return sorted(l for l in r.stdout.splitlines() if l.startswith(debut))


def debut_semaine(nom, **k):
    """The turn mail sent on Monday, the deadline set for Sunday noon (after
    the change to summer time), Éloïse's valid orders read on Friday."""
    d = partie(nom, **k)
    lancer(d, "2027-03-22 10:00:00", "--courrier", "--envoyer")
    r = lancer(d, "2027-03-22 10:05:00", "--echeance", "2027-03-28 12:00")
    if r.stdout.strip() != "echeance;1;2027-03-28 12:00;2027-03-28T10:00:00Z":
        fail("the deadline is not noon summer time: %r" % r.stdout)
    repondre(d, "eloise", "phase 1\r\nz\r\n", 1)
    r = lancer(d, "2027-03-26 18:00:00", "--relever")
    if "recu;eloise;Le Requin;valide;" not in r.stdout:
        fail("Éloïse's orders not taken: %r" % r.stdout)
    return d


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

# A deadline in the past, or at an hour summer time skips, is refused.
d = debut_semaine("rappels")
r = lancer(d, "2027-03-22 10:00:00", "--echeance", "2027-03-21 10:00", attendu=1)
if "déjà passée" not in r.stderr:
    fail("a past deadline is not refused with its reason: %r" % r.stderr)
r = lancer(d, "2027-03-22 10:00:00", "--echeance", "2027-03-28 02:30", attendu=1)
if "heure d'été" not in r.stderr:
    fail("an hour that does not exist is not refused: %r" % r.stderr)

# A deadline set before the mail is prepared: every letter states it, in
# summer time, and the journal keeps it (ECHEANCE, the instant in ms).
d2 = partie("annonce")
lancer(d2, "2027-03-22 09:00:00", "--echeance", "2027-03-28 12:00")
lancer(d2, "2027-03-22 09:05:00", "--courrier", "--envoyer")
lettres = envoyes(d2)
if len(lettres) != 3 or any("Vos ordres sont attendus avant le dimanche 28 mars 2027 à 12 h 00 (heure de "
                            "l'arbitre)." not in texte(m) for m in lettres):
    fail("the turn mail does not state the deadline: %r" % [texte(m) for m in lettres])
with open(os.path.join(d2, "journal.txt"), "rb") as f:
    echeances = [l.split(b";") for l in f.read().split(b"\r\n") if l.startswith(b"ECHEANCE;")]
if [(c[3], c[4], c[5]) for c in echeances] != [(b"1", b"2027-03-28 12:00", b"1806228000000")]:
    fail("the journal does not keep the deadline: %r" % echeances)
# A letter prepared before any deadline was set states none.
if "Vos ordres sont attendus" in texte(envoyes(d)[0]):
    fail("a letter prepared before the deadline states one")

# The 24 h reminder is due at 10:00 UTC on Saturday, 11:00 winter time: not
# at 10:59, and only to those without valid orders.
r = lancer(d, "2027-03-27 10:59:00", "--rappels")
if lignes(r, "rappel;") != ["rappel;eloise;pas_du", "rappel;jean;pas_du", "rappel;zoe;pas_du"]:
    fail("a reminder is due before its time: %r" % r.stdout)
r = lancer(d, "2027-03-27 11:01:00", "--rappels")
if lignes(r, "rappel;") != ["rappel;eloise;pas_du", "rappel;jean;du", "rappel;zoe;du"]:
    fail("the 24 h reminder is not due at 11:00 winter time: %r" % r.stdout)
avant = len(envoyes(d))
r = lancer(d, "2027-03-27 11:01:00", "--rappels", "--envoyer")
if lignes(r, "rappel;") != ["rappel;eloise;pas_du", "rappel;jean;envoye", "rappel;zoe;envoye"]:
    fail("the reminders did not go: %r" % r.stdout)
r = lancer(d, "2027-03-27 15:00:00", "--rappels", "--envoyer")
if lignes(r, "rappel;") != ["rappel;eloise;pas_du", "rappel;jean;deja", "rappel;zoe;deja"]:
    fail("a reminder goes twice across runs: %r" % r.stdout)
rappels = envoyes(d)[avant:]
if len(rappels) != 2:
    fail("%d reminders instead of 2" % len(rappels))
for m in rappels:
    qui = adresse(m).split("@")[0]
    if m["In-Reply-To"] != "<%s>" % ids(d)[qui] or ids(d)[qui] not in m["References"]:
        fail("the reminder to %s is not on his thread: %s" % (qui, m["In-Reply-To"]))
    if "dimanche 28 mars 2027 à 12 h 00" not in texte(m) or "Le Requin" in texte(m):
        fail("the reminder does not give the deadline, or names another: %r" % texte(m))

# Jean's orders refused: his 4 h reminder says what is faulty. Two runs at
# once (the command slow): each reminder goes once.
repondre(d, "jean", "phase 1\r\nz v\r\n", 2)
lancer(d, "2027-03-28 08:30:00", "--relever")
avant = len(envoyes(d))
a = subprocess.Popen(["faketime", "2027-03-28 08:31:00", vorlan, "--rappels", "--envoyer", d],
                     env=env_de(d, ATTENTE="2"), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
time.sleep(0.3)
b = subprocess.Popen(["faketime", "2027-03-28 08:31:00", vorlan, "--rappels", "--envoyer", d],
                     env=env_de(d, ATTENTE="2"), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
sa, ea = a.communicate(timeout=120)
sb, eb = b.communicate(timeout=120)
print("two runs -> %d %d\n%s%s%s%s" % (a.returncode, b.returncode, sa, ea, sb, eb))
r = lancer(d, "2027-03-28 09:00:00", "--rappels", "--envoyer")
if lignes(r, "rappel;") != ["rappel;eloise;pas_du", "rappel;jean;deja", "rappel;zoe;deja"]:
    fail("the 4 h reminder is not on record once: %r" % r.stdout)
quatre = envoyes(d)[avant:]
if sorted(adresse(m) for m in quatre) != ["jean@exemple.test", "zoe@exemple.test"]:
    fail("the 4 h reminder went %r" % [m["To"] for m in quatre])
jean = [m for m in quatre if "jean" in adresse(m)][0]
if "colonne" not in texte(jean):
    fail("Jean's reminder does not say what is faulty: %r" % texte(jean))
if "colonne" in texte([m for m in quatre if "zoe" in adresse(m)][0]):
    fail("Zoé's reminder tells of Jean's faults")
# Past the deadline no reminder is due.
r = lancer(d, "2027-03-28 12:01:00", "--rappels")
if "du" in [l.split(";")[2] for l in lignes(r, "rappel;")]:
    fail("a reminder is due past the deadline: %r" % r.stdout)

# The policies, the mail read at 11:50 and after the deadline plus grace.
cas = (
    ("attendre", "retard;attendre\r\n", None, []),
    ("apercu", "retard;aperçu de l'arbitre\r\n", None, []),
    ("defaut", "retard;ordres par défaut\r\n", "phase 1\r\nBrutus : s s s\r\nVipère : s\r\n",
     ["jean@exemple.test", "zoe@exemple.test"]),
)
for nom, reglage, defaut, tenus in cas:
    d = debut_semaine(nom, reglages=reglage, defaut=defaut)
    lancer(d, "2027-03-28 11:50:00", "--relever")
    avant = len(envoyes(d))
    r = lancer(d, "2027-03-28 12:05:00", "--relever")
    mot = {"attendre": "attendre", "apercu": "apercu_arbitre", "defaut": "ordres_defaut"}[nom]
    if lignes(r, "retard;") != ["retard;jean;" + mot, "retard;zoe;" + mot]:
        fail("%s: the late players are not told: %r" % (nom, r.stdout))
    nouveaux = envoyes(d)[avant:]
    if sorted(adresse(m) for m in nouveaux) != tenus:
        fail("%s: told %r" % (nom, [adresse(m) for m in nouveaux]))
    for m in nouveaux:
        qui = adresse(m).split("@")[0]
        autre = "zoe" if qui == "jean" else "jean"
        if m["In-Reply-To"] != "<%s>" % ids(d)[qui] or autre in texte(m) or "Brutus" in texte(m) and qui == "zoe":
            fail("%s: the late mail to %s is off his thread or tells of another: %r" % (nom, qui, texte(m)))
    ordres = open(os.path.join(d, "ordres.txt"), "rb").read().decode("cp1252")
    if nom == "defaut" and ("Brutus : s s s" not in ordres or "Vipère : s" not in ordres or "Le Requin : z" not in ordres):
        fail("the default orders are not taken beside the valid ones: %r" % ordres)
    if nom != "defaut" and "Brutus" in ordres:
        fail("%s: default orders taken: %r" % (nom, ordres))
    # Zoé's orders after the deadline: archived, answered as late, not taken.
    repondre(d, "zoe", "phase 1\r\nz\r\n", 7, arrivee="2027-03-28 12:10")
    r = lancer(d, "2027-03-28 12:20:00", "--relever", "--repondre")
    if lignes(r, "retard;"):
        fail("%s: the late policy applies twice: %r" % (nom, r.stdout))
    # The answers: Éloïse's of Friday, not sent yet, and Zoé's.
    reponses = envoyes(d)[avant + len(tenus):]
    if sorted(adresse(m) for m in reponses) != ["eloise@exemple.test", "zoe@exemple.test"]:
        fail("%s: answers sent %r" % (nom, [adresse(m) for m in reponses]))
    if lignes(r, "recu;") != ["recu;zoe;Vipère;en_retard;reçus après l'échéance : l'arbitre décidera"]:
        fail("%s: late orders not told late: %r" % (nom, r.stdout))
    zoe = [m for m in reponses if adresse(m).startswith("zoe")][0]
    if "reçus après l'échéance : l'arbitre décidera" not in texte(zoe):
        fail("%s: the answer to late orders: %r" % (nom, texte(zoe)))
    if open(os.path.join(d, "ordres.txt"), "rb").read().decode("cp1252") != ordres:
        fail("%s: late orders changed ordres.txt" % nom)

# Late within grace: nothing until the grace ends.
d = debut_semaine("grace", reglages="grace;60\r\nretard;aperçu de l'arbitre\r\n")
lancer(d, "2027-03-28 11:50:00", "--relever")
r = lancer(d, "2027-03-28 12:30:00", "--relever")
if lignes(r, "retard;") or lignes(r, "echeance;"):
    fail("the policy applies within grace: %r" % r.stdout)
r = lancer(d, "2027-03-28 13:01:00", "--relever")
if lignes(r, "retard;") != ["retard;jean;apercu_arbitre", "retard;zoe;apercu_arbitre"]:
    fail("the policy does not apply past grace: %r" % r.stdout)

# The mail not read near the deadline: nothing applied until confirmed.
d = debut_semaine("panne", reglages="retard;ordres par défaut\r\n", defaut="phase 1\r\nBrutus : s\r\n")
avant = len(envoyes(d))
for quand in ("2027-03-28 18:00:00", "2027-03-28 18:15:00"):
    r = lancer(d, quand, "--relever")
    if lignes(r, "echeance;") != ["echeance;passee_sans_releve"] or lignes(r, "retard;"):
        fail("an outage applies the policy: %r" % r.stdout)
if len(envoyes(d)) != avant:
    fail("an outage sends mail")
r = lancer(d, "2027-03-28 18:30:00", "--relever", "--confirmer-retard")
if lignes(r, "retard;") != ["retard;jean;ordres_defaut", "retard;zoe;ordres_defaut"]:
    fail("the confirmed policy does not apply: %r" % r.stdout)
print("echeances: ok")
