#!/usr/bin/env bash
# The referee's guide's screenshots, made again from the demo game under
# Xvfb by driving the real program: the welcome window, the board, a
# measurement, the dice, the Journal window, the take-up question and a
# driver's view picture; then the guide's evening of mail on a fresh demo:
# the players, turn 1's orders with a phase cancelled and played again and
# a slip undone, "Finir le tour", turn 2 and its mail, and what each player
# received checked. Fails when a picture the guide names is not made
# here or is not in docs/guide/. With VORLAN_GUIDE_MAJ=1 the pictures made
# replace those of docs/guide/.
set -euo pipefail
e2e_dir=$(cd "$(dirname "$0")" && pwd)

vorlan=$1
work=$2
docs=$3
rm -rf "$work"
mkdir -p "$work/images"
cd "$work"
images="$work/images"

fail() { echo "E2E GUIDE FAIL: $*" >&2; exit 1; }

wait_for() { # polls a command for up to 30 s (slow machines, sanitizer builds)
    for _ in $(seq 1 300); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

. "$e2e_dir/xvfb.sh"
demarrer_xvfb 1600x1200
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    [ -n "${smtp_pid:-}" ] && kill "$smtp_pid" 2>/dev/null || true
    [ -n "${maison:-}" ] && rm -rf "$maison"
}
trap cleanup EXIT

# Nothing of the user's: settings, recent games and the demo copy in a home
# of its own, with a short name since the welcome window shows it.
maison=$(mktemp -d /tmp/arbitre.XXXXXX)
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
export HOME="$maison" XDG_CONFIG_HOME="$maison/.config" XDG_CACHE_HOME="$maison/.cache"
export VORLAN_DEMO_DIR="$work/demo"

visible_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(visible_windows)" -gt "$1" ]; }
windows_at_most() { [ "$(visible_windows)" -le "$1" ]; }
title_matches() { [[ "$(xdotool getwindowname "$win")" == $1 ]]; }
find_named() { # name pattern: the visible window of the program so named, in $found
    found=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ]
}

start() { # arguments of vorlan; waits for a window named $1 of the rest
    local nom=$1
    shift
    "$vorlan" "$@" > "$work/vorlan.log" 2>&1 &
    app_pid=$!
    wait_for find_named "$nom" || { cat "$work/vorlan.log"; fail "no window named $nom"; }
    win=$found
    xdotool windowfocus --sync "$win"
}
stop() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# A window's picture, as the screen shows it (menus open over it included),
# under a title bar that shows its caption as a desktop would (the X server
# here has no window manager to draw one), at most `largeur` pixels wide.
shot() { # window id, file name, largest width
    local x y w h titre
    eval "$(xdotool getwindowgeometry --shell "$1")"
    x=$X y=$Y w=$WIDTH h=$HEIGHT
    titre=$(xdotool getwindowname "$1")
    # Painted: a window just mapped is one flat colour until its first
    # paint, which a sanitizer build can take a while to make.
    peint() {
        import -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/shot.png"
        [ "$(convert "$work/shot.png" -format '%k' info:)" -gt 8 ]
    }
    wait_for peint || fail "the window for $2 was never painted"
    sleep 0.3 # the last repaint on the screen
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/shot.png"
    convert "$work/shot.png" -background 'rgb(60,60,70)' -gravity north -splice 0x26 \
        -font DejaVu-Sans -pointsize 14 -fill white -gravity northwest -annotate +8+5 "$titre" \
        -resize "${3}x>" -strip "$images/$2"
}

menu_item() { # mnemonic, Right presses, Down presses
    local before
    before=$(visible_windows)
    xdotool key --window "$win" "alt+$1"
    wait_for more_windows_than "$before" || fail "menu alt+$1 did not open"
    [ "$2" -gt 0 ] && xdotool key --delay 60 $(printf 'Right %.0s' $(seq 1 "$2"))
    [ "$3" -gt 0 ] && xdotool key --delay 60 $(printf 'Down %.0s' $(seq 1 "$3"))
    xdotool key Return
    wait_for windows_at_most "$before" || fail "menu alt+$1 did not close"
}

menu_fenetre() { # mnemonic, Down presses, the title of the window the item opens
    local before
    before=$(visible_windows)
    xdotool key --window "$win" "alt+$1"
    wait_for more_windows_than "$before" || fail "menu alt+$1 did not open"
    xdotool key --delay 60 $(printf 'Down %.0s' $(seq 1 "$2")) Return
    wait_for find_named "$3" || fail "no window $3 from menu alt+$1"
}

# --- The welcome window, started where there is no game, with two games
# opened before in its recent list.
for partie in club tournoi; do
    mkdir -p "$maison/parties/$partie"
    cp -r "$docs/../examples/demo/." "$maison/parties/$partie/"
    start '^Vorlan$' "$maison/parties/$partie"
    stop
done
cd "$maison"
start '^Vorlan$'
shot "$win" accueil.png 800
# "Partie de démonstration": a fresh copy of the demo, opened.
accueil=$win
xdotool key --window "$win" alt+d
main_up() { find_named '^Vorlan$' && [ "$found" != "$accueil" ]; }
wait_for main_up || { cat "$work/vorlan.log"; fail "the demo did not open from the welcome window"; }
win=$found
cd "$work"
[ -s "$work/demo/cars.txt" ] || fail "no demo copy in $work/demo"
xdotool windowfocus --sync "$win"

# --- The board: names shown, Le Requin driven three moves at difficulty 3.
menu_item z 0 11 # &Zoom › &Ecrire les noms des véhicules
xdotool key --window "$win" --delay 60 3 d s s
wait_for title_matches 'Le Requin(*difficulté = 3' || fail "caption after the keys: '$(xdotool getwindowname "$win")'"
shot "$win" plateau.png 1000

# --- The mouse: a distance measured from Le Requin towards Mamie Jeanne.
eval "$(xdotool getwindowgeometry --shell "$win")"
wx=$X wy=$Y
menu_item f 5 2 # Tirs › mesurer une distance
wait_for title_matches 'Mesure : cliquez le premier point' || fail "measure prompt: '$(xdotool getwindowname "$win")'"
xdotool mousemove --sync $((wx + 145)) $((wy + 465)) click 1
for p in 200:455 260:440 320:425 338:405; do
    xdotool mousemove --sync $((wx + ${p%:*})) $((wy + ${p#*:}))
done
wait_for title_matches '*[0-9]*' || fail "no distance in the caption: '$(xdotool getwindowname "$win")'"
shot "$win" mesure.png 1000
xdotool key --window "$win" Escape

# --- The dice: two dice rolled.
before=$(visible_windows)
xdotool key --window "$win" alt+f
xdotool key --delay 60 Right Right Right Right Right Right Return
wait_for find_named '^Alea$' || fail "no dice window"
des=$found
eval "$(xdotool getwindowgeometry --shell "$des")"
xdotool mousemove --sync $((X + 18)) $((Y + 54)) click 1 # "2 D"
rolled() { [ "$(grep -c '^DES;' "$work/demo/journal.txt" || true)" -ge 1 ]; }
wait_for rolled || fail "the roll is not in the journal"
shot "$des" des.png 600
xdotool key --window "$des" alt+F4 2>/dev/null || true
xdotool windowclose "$des" 2>/dev/null || true
xdotool windowfocus --sync "$win"

# --- The journal: a new turn, two vehicles moved, the Journal window.
xdotool key --window "$win" ctrl+t
wait_for grep -q '^TOUR;' "$work/demo/journal.txt" || fail "no new turn in the journal"
menu_item s 0 2 # &Select car › Brutus
xdotool key --window "$win" --delay 60 2 s q s
wait_for title_matches 'Brutus(*' || fail "caption after Brutus's moves: '$(xdotool getwindowname "$win")'"
before=$(visible_windows)
xdotool key --window "$win" ctrl+j
wait_for find_named '^Journal$' || fail "no Journal window"
journal=$found
sleep 1 # read on its own thread
shot "$journal" journal.png 700
xdotool windowclose "$journal" 2>/dev/null || true
xdotool windowfocus --sync "$win"

# --- Blind play: "Save visible" writes what each driver sees.
menu_item f 0 3
wait_for test -s "$work/demo/vl_bleu.png" || fail "no view picture of Le Requin (vl_bleu.png)"
sleep 0.5
convert "$work/demo/vl_bleu.png" -resize '700x>' -strip "$images/vue.png"

# --- Taking up: the program killed mid-evening, started again.
kill -KILL "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
cd "$work/demo"
"$vorlan" > "$work/vorlan.log" 2>&1 &
app_pid=$!
cd "$work"
# The question comes before the main window: the first window of the
# program that is not the main one.
question_up() {
    found=""
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" != Vorlan ] && { found=$w; return 0; }
    done
    return 1
}
wait_for question_up || { cat "$work/vorlan.log"; fail "no question after the restart"; }
question=$found
shot "$question" reprise.png 700
xdotool windowfocus --sync "$question"
xdotool key Return
wait_for find_named '^Vorlan$|\(' || fail "no window after taking up"
stop

# --- The mail evening, on a fresh copy of the demo: the players set in
# "Joueurs…" with the sending command of a real mail path,
# turn 1's orders played with a slip undone and a phase cancelled then
# played again, "Finir le tour"; then turn 2 and its mail.
# The sending command is the guide's "msmtp -t", its ~/.msmtprc pointing
# at an SMTP server on 127.0.0.1 that files each message in a Maildir.
command -v msmtp > /dev/null && /usr/bin/python3 -c 'import aiosmtpd' 2> /dev/null \
    || fail "msmtp and python3-aiosmtpd are needed (scripts/install-deps installs them)"
boite="$work/boite"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m aiosmtpd -n -l "127.0.0.1:$port" -c aiosmtpd.handlers.Mailbox "$boite" > "$work/smtp.log" 2>&1 &
smtp_pid=$!
printf 'account default\nhost 127.0.0.1\nport %s\nfrom arbitre@exemple.fr\nauth off\ntls off\n' "$port" > "$maison/.msmtprc"
chmod 600 "$maison/.msmtprc"
ecoute() { /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1).close()" 2>/dev/null; }
wait_for ecoute || { cat "$work/smtp.log"; fail "no SMTP server on port $port"; }
start '^Vorlan$' --demo

# Players: three of the six vehicles; the other rows left empty.
menu_fenetre f 7 '^Joueurs$' # File › Joueurs…
joueurs=$found
xdotool windowfocus --sync "$joueurs"
eval "$(xdotool getwindowgeometry --shell "$joueurs")"
ligne=0
for j in "Léa Martin:lea.martin@exemple.fr" "Zoé Lambert:zoe.lambert@exemple.fr" "Marc Dubois:marc.dubois@exemple.fr"; do
    # Rows of the table: Le Requin, La Mouche, Brutus, 30 pixels apart.
    xdotool mousemove --sync $((X + 320)) $((Y + 44 + 30 * ligne)) click 1
    xdotool type --delay 20 "${j%%:*}"
    xdotool key Tab
    xdotool type --delay 20 "${j#*:}"
    xdotool key Return
    ligne=$((ligne + 1))
done
xdotool key alt+n ctrl+a
xdotool type --delay 20 "Paul Arbitre"
xdotool key alt+d ctrl+a
xdotool type --delay 20 "arbitre@exemple.fr"
xdotool key alt+c ctrl+a
xdotool type --delay 20 "msmtp -t"
sleep 0.3
shot "$joueurs" joueurs.png 700
xdotool key Return
wait_for test -s "$work/demo/joueurs.txt" || fail "no joueurs.txt"
[ "$(grep -c . "$work/demo/joueurs.txt")" -eq 3 ] || fail "joueurs.txt: $(cat "$work/demo/joueurs.txt")"
xdotool windowfocus --sync "$win"

# Turn 1's orders: phase 2 mistyped (Brutus backs up), played, cancelled,
# corrected, played again.
menu_fenetre m 8 '^Ordres du tour$' # move › Ordres du tour…
ordres=$found
xdotool windowfocus --sync "$ordres"
eval "$(xdotool getwindowgeometry --shell "$ordres")"
ox=$X oy=$Y oh=$HEIGHT
bouton() { # the orders window's buttons, left to right along its bottom
    local x
    case $1 in
        jouer_tout) x=237 ;;
        annuler) x=338 ;;
    esac
    xdotool mousemove --sync $((ox + x)) $((oy + oh - 23)) click 1
}
xdotool mousemove --sync $((ox + 300)) $((oy + 100)) click 1
for l in "phase 1" "Le Requin : 3 d s s" "Brutus : s s" "phase 2" "Brutus : x"; do
    xdotool type --delay 15 "$l"
    xdotool key Return
done
bouton jouer_tout
phase2() { grep -a -c ";phase=2;ordre=" "$work/demo/journal.txt" || true; }
joue_phase2() { [ "$(phase2)" -ge "$1" ]; }
wait_for joue_phase2 1 || fail "phase 2 not played"
bouton annuler
wait_for grep -a -q '^PHASE;' "$work/demo/journal.txt" || fail "phase 2 not cancelled"
xdotool mousemove --sync $((ox + 300)) $((oy + 100)) click 1
xdotool key ctrl+End BackSpace shift+Home
xdotool type --delay 15 "Brutus : q s"
bouton jouer_tout
wait_for joue_phase2 3 || fail "phase 2 not played again"
sleep 0.5
shot "$ordres" ordres.png 700

# A slip on the board, undone: Brutus backs up by mistake.
xdotool windowfocus --sync "$win"
titre_avant=$(xdotool getwindowname "$win")
xdotool key --window "$win" x
reculs() { [ "$(grep -a -c ';mnu_reculer;' "$work/demo/journal.txt")" -ge 2 ]; }
wait_for reculs || fail "the slip was not played"
xdotool key --window "$win" alt+BackSpace
wait_for grep -a -q '^ANNULER;' "$work/demo/journal.txt" || fail "the slip was not undone"
wait_for title_matches "$titre_avant" || fail "after the undo: '$(xdotool getwindowname "$win")'"

# "Finir le tour": the question, what will go, the sending, the next turn.
finir() { # turn number; the screenshot of what will go when a name is given
    menu_fenetre f 10 '^Finir le tour$' # File › Finir le tour
    local avant=$found
    xdotool windowfocus --sync "$found"
    xdotool key Return
    # Each step's box is a window of its own.
    autre() { find_named '^Finir le tour$' && [ "$found" != "$avant" ]; }
    wait_for autre || fail "what will go is not shown (turn $1)"
    avant=$found
    [ -n "${2:-}" ] && shot "$found" "$2" 600
    xdotool windowfocus --sync "$found"
    xdotool key alt+e
    envoyes() { [ "$(ls "$boite/new" | wc -l)" -ge $((3 * $1)) ]; }
    wait_for envoyes "$1" || fail "the mail of turn $1 was not sent: $(ls "$boite/new" | wc -l) messages"
    wait_for autre || fail "no question for the next turn (turn $1)"
    xdotool windowfocus --sync "$found"
    xdotool key Return
    wait_for grep -a -q "^TOUR;[0-9]*;[^;]*;$(($1 + 1));" "$work/demo/journal.txt" || fail "turn $(($1 + 1)) not begun"
    xdotool windowfocus --sync "$win"
}
finir 1 finir.png

# Turn 2: its orders, then its mail.
xdotool windowfocus --sync "$ordres"
xdotool mousemove --sync $((ox + 300)) $((oy + 100)) click 1
xdotool key ctrl+a BackSpace
for l in "phase 1" "Le Requin : s s" "La Mouche : s"; do
    xdotool type --delay 15 "$l"
    xdotool key Return
done
bouton jouer_tout
tour2() { [ "$(awk '/^TOUR;/ { t = 1 } t && /^MANOEUVRE;/' "$work/demo/journal.txt" | wc -l)" -ge 3 ]; }
wait_for tour2 || fail "turn 2's orders not played"
xdotool windowfocus --sync "$win"
finir 2
stop

# What each player received, turn by turn: the turn as it stands, no slip,
# no cancelled phase, turn 2's letter of turn 2 alone.
/usr/bin/python3 - "$boite" <<'EOF' || fail "the players' mail"
import email, email.policy, glob, os, re, sys
recus = {}
fichiers = glob.glob(os.path.join(sys.argv[1], "new", "*"))
if len(fichiers) != 6:
    print("%d messages received, 6 sent (3 players, 2 turns)" % len(fichiers), file=sys.stderr)
    sys.exit(1)
for f in fichiers:
    m = email.message_from_binary_file(open(f, "rb"), policy=email.policy.default)
    texte, pieces = "", []
    for p in m.walk():
        if p.get_filename():
            pieces.append("%s %d octets" % (p.get_filename(), len(p.get_payload(decode=True))))
        elif p.get_content_type() == "text/plain":
            texte = p.get_content()
    tour = int(re.match(r"Tour (\d+) — ", m["Subject"]).group(1))
    recus[(tour, m["To"].addresses[0].addr_spec)] = (m["Subject"], texte, sorted(pieces))
def faute(t):
    print(t, file=sys.stderr)
    sys.exit(1)
if len(recus) != 6:
    faute("6 messages expected, one a player a turn: %s" % sorted(recus))
for (tour, qui), (sujet, texte, pieces) in sorted(recus.items()):
    coups = [l.strip() for l in texte.splitlines() if l.startswith("  - ") and "arrive en" in l]
    print("Tour %d, %s: %s" % (tour, qui, sujet))
    for c in coups:
        print("    " + c)
    for p in pieces:
        print("    " + p)
    if len(pieces) != 3:
        faute("%s, turn %d: attachments %s" % (qui, tour, pieces))
    if any("Reculer" in c or "recul" in c for c in coups):
        faute("%s, turn %d: a slip or a cancelled move reached the player" % (qui, tour))
    if "Voici le tour %d " % tour not in texte:
        faute("%s, turn %d: the letter tells another turn" % (qui, tour))
attendus = {(1, "lea.martin@exemple.fr"): 3, (1, "marc.dubois@exemple.fr"): 4, (1, "zoe.lambert@exemple.fr"): 0,
            (2, "lea.martin@exemple.fr"): 2, (2, "zoe.lambert@exemple.fr"): 1, (2, "marc.dubois@exemple.fr"): 0}
for k, n in attendus.items():
    coups = [l for l in recus[k][1].splitlines() if l.startswith("  - ") and "arrive en" in l]
    if len(coups) != n:
        faute("%s, turn %d: %d moves told, %d played" % (k[1], k[0], len(coups), n))
EOF

# --- Every picture the guide names was made here and is in docs/guide/.
[ -n "${VORLAN_GUIDE_MAJ:-}" ] && cp "$images"/*.png "$docs/guide/"
noms=$(grep -o '](guide/[^)]*\.png)' "$docs/guide.md" | sed 's/^](guide\///; s/)$//' | sort -u)
[ -n "$noms" ] || fail "docs/guide.md names no picture"
for n in $noms; do
    [ -s "$images/$n" ] || fail "the guide names guide/$n, which this test does not make"
    [ -s "$docs/guide/$n" ] || fail "the guide names guide/$n, which is not in docs/guide/ (VORLAN_GUIDE_MAJ=1 puts it there)"
done
echo "E2E GUIDE OK: $(wc -w <<<"$noms") pictures"
