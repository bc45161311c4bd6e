#!/usr/bin/env bash
# The referee's guide's screenshots, made again from the demo game under
# Xvfb by driving the real program: the welcome window, the board, a
# measurement, the dice, the Journal window, the take-up question and a
# driver's view picture. Fails when a picture the guide names is not made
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

# --- Every picture the guide names was made here and is in docs/guide/.
[ -n "${VORLAN_GUIDE_MAJ:-}" ] && cp "$images"/*.png "$docs/guide/"
noms=$(grep -o '](guide/[^)]*\.png)' "$docs/guide.md" | sed 's/^](guide\///; s/)$//' | sort -u)
[ -n "$noms" ] || fail "docs/guide.md names no picture"
for n in $noms; do
    [ -s "$images/$n" ] || fail "the guide names guide/$n, which this test does not make"
    [ -s "$docs/guide/$n" ] || fail "the guide names guide/$n, which is not in docs/guide/ (VORLAN_GUIDE_MAJ=1 puts it there)"
done
echo "E2E GUIDE OK: $(wc -w <<<"$noms") pictures"
