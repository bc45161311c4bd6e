#!/usr/bin/env bash
# End-to-end test: start vorlan under Xvfb on a small fixture game, drive it
# from the keyboard and the mouse, check the files it writes and a screenshot.
set -euo pipefail
e2e_dir=$(cd "$(dirname "$0")" && pwd)

vorlan=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
demo=${3:-}
rm -rf "$work"
mkdir -p "$work"
# The program's settings (recent games, window places) in the work folder,
# never in the user's own.
export XDG_CONFIG_HOME="$work/config"
cd "$work"

fail() { echo "E2E FAIL: $*" >&2; exit 1; }

# --- fixture game: a 48 x 32 inch board at 10 px/inch, a dark wall, two cars
convert -size 480x320 xc:'rgb(200,190,150)' -fill 'rgb(110,110,115)' -draw 'rectangle 0,140 479,180' \
        -fill 'rgb(20,20,25)' -draw 'rectangle 235,20 245,120' board.png
convert -size 20x40 xc:white -fill 'rgb(170,20,20)' -draw 'rectangle 2,2 17,37' rouge.png
convert -size 20x40 xc:white -fill 'rgb(20,40,170)' -draw 'rectangle 2,2 17,37' bleu.png
printf '48;32;0;0;board.png\r\n' > config.txt
convert -size 20x40 xc:white -fill 'rgb(20,150,40)' -draw 'rectangle 2,2 17,37' vert.png
# Vert stands behind the wall as seen from Rouge, in plain sight of Bleu.
printf '10;16;1.5707963267949;1;2;Rouge;rouge.png;0;0;0;0\r\n30;16;1.5707963267949;1;2;Bleu;bleu.png;0;0;0;0\r\n30;25;0;1;2;Vert;vert.png;0;0;0;0\r\n' > cars.txt
printf '24;8;0;2;1;Caisse;caisse.png\r\n' > decors.txt

# --- X server
. "$e2e_dir/xvfb.sh"
demarrer_xvfb 1024x768
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

export QT_QPA_PLATFORM=xcb
export LC_ALL=C.UTF-8

start_vorlan() { # in the current folder
    "$vorlan" "$@" > vorlan.log 2>&1 &
    app_pid=$!
    win=""
    for _ in $(seq 1 100); do
        win=$(xdotool search --all --pid "$app_pid" --name '^Vorlan$' 2>/dev/null | head -n 1 || true)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || { cat vorlan.log; fail "no Vorlan window"; }
    # Mapped and painted: the board's own colours are on the screen.
    for _ in $(seq 1 200); do
        xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -x "$win" >/dev/null && break
        sleep 0.1
    done
    xdotool windowfocus --sync "$win"
}
start_vorlan cars.txt decors.txt

# Polls a command for up to 20 s (slow machines, sanitizer builds).
wait_for() {
    for _ in $(seq 1 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
visible_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
title_is() { [ "$(xdotool getwindowname "$win")" = "$1" ]; }
more_windows_than() { [ "$(visible_windows)" -gt "$1" ]; }
windows_at_most() { [ "$(visible_windows)" -le "$1" ]; }
# A file's identity and time: every save replaces the file by a new one
# (a temporary renamed over it), so its inode tells a new save even within
# the file system's clock tick, where a time alone could not.
signature() { stat -c '%i %y' "$1" 2>/dev/null || echo absent; }
changed_from() { [ -f "$1" ] && [ "$(signature "$1")" != "$2" ]; }

menu_item() { # menu mnemonic, number of Down presses
    local before
    before=$(visible_windows)
    xdotool key --window "$win" "alt+$1"
    wait_for more_windows_than "$before" || fail "menu alt+$1 did not open"
    # One key at a time, at a typing pace the menu keeps up with.
    [ "$2" -gt 0 ] && xdotool key --delay 40 $(printf 'Down %.0s' $(seq 1 "$2"))
    xdotool key Return
    wait_for windows_at_most "$before" || fail "menu alt+$1 did not close"
}
# The menu command whose file must appear (or be rewritten).
menu_file() { # mnemonic, Down presses, file
    local before
    before=$(signature "$3")
    menu_item "$1" "$2"
    wait_for changed_from "$3" "$before" || fail "$3 not written"
}

# --- 1. "&Save" straight after start-up: the poses as read.
menu_file f 1 cars_cur.txt
grep -q $'^10;16;1.5707963267949;1;2;Rouge;rouge.png;0;0;0;0\r$' cars_cur.txt || { cat -A cars_cur.txt; fail "first save"; }

# --- 2. Screenshot: the board must show its sand, road and wall colours.
board_on_screen() {
    import -window root shot1.png
    local histogram
    histogram=$(convert shot1.png -format %c histogram:info:-)
    for c in '#C8BE96' '#6E6E73' '#141419'; do
        grep -q "$c" <<< "$histogram" || return 1
    done
}
wait_for board_on_screen || fail "board colours not on screen"
colours=$(convert shot1.png -format '%k' info:)
[ "$colours" -gt 20 ] || fail "screenshot has only $colours colours"

# --- 3. Keys typed on the board: difficulty 3, a right bend, a straight inch.
xdotool key --window "$win" --delay 40 3 d s
# The caption shows the selected vehicle's new pose after the last manoeuvre.
status_after_keys() {
    case "$(xdotool getwindowname "$win")" in
        "Rouge("*"°) dist =0"*"  difficulté = 3") return 0 ;;
        *) return 1 ;;
    esac
}
wait_for status_after_keys || fail "caption after the keys: '$(xdotool getwindowname "$win")'"
menu_file f 1 cars_cur.txt
# Expected pose, from the piece geometry: forward by the length, clockwise
# turn by 45 degrees about the rear-right corner, back by length - 1, then
# one inch forward.
awk -F';' -v RS='\r\n' 'NR == 1 {
    pi = 3.14159265358979; x = 10; y = 16; a = 1.5707963267949; w = 1; h = 2
    x += h * cos(a); y += h * sin(a)
    px = x - (cos(a) * h - sin(a) * w) / 2; py = y - (cos(a) * w + sin(a) * h) / 2
    z = -3 * pi / 12
    nx = px + (x - px) * cos(z) - (y - py) * sin(z); ny = py + (x - px) * sin(z) + (y - py) * cos(z)
    x = nx; y = ny; a += z
    x += (1 - h) * cos(a); y += (1 - h) * sin(a)
    x += cos(a); y += sin(a)
    d = ($1 - x) ^ 2 + ($2 - y) ^ 2 + ($3 - a) ^ 2
    if (d > 1e-18) { printf "pose %s;%s;%s, expected %.15g;%.15g;%.15g\n", $1, $2, $3, x, y, a; exit 1 }
}' cars_cur.txt || fail "pose after the keys"

# --- 4. "Save visible" from the menu.
menu_file f 3 vl_vert.txt
for f in vl_rouge.txt vl_bleu.txt vl_vert.txt; do [ -f "$f" ] || fail "$f not written"; done
names() { iconv -f WINDOWS-1252 -t UTF-8 "$1" | tr -d '\r' | cut -d';' -f6 | tr '\n' '|'; }
[ "$(names vl_rouge.txt)" = "Rouge|Bleu|" ] || fail "Rouge sees: $(names vl_rouge.txt)"
[ "$(names vl_bleu.txt)" = "Rouge|Bleu|Vert|" ] || fail "Bleu sees: $(names vl_bleu.txt)"
[ "$(names vl_vert.txt)" = "Bleu|Vert|" ] || fail "Vert sees: $(names vl_vert.txt)"

# --- 5. A Shift drag with the left button carries Rouge to the pointer.
# X delivers the events in order; --sync waits for each pointer move.
xdotool mousemove --sync 300 420
xdotool keydown shift
xdotool mousedown 1
for x in 310 320 330 340; do xdotool mousemove --sync "$x" 430; done
xdotool mouseup 1
xdotool keyup shift
xdotool mousemove --sync 341 430
dragged() {
    case "$(xdotool getwindowname "$win")" in
        "Rouge("*") dist =0.0"*"(+4)  difficulté = 3") return 0 ;;
        *) return 1 ;;
    esac
}
wait_for dragged || fail "caption after the drag: '$(xdotool getwindowname "$win")'"
import -window root shot2.png
menu_file f 1 cars_cur.txt
awk -F';' -v RS='\r\n' 'NR == 1 && ($1 < 19 || $1 > 22 || $2 < 5 || $2 > 8) { print; exit 1 }' cars_cur.txt \
    || fail "pose after the drag: $(head -n 1 cars_cur.txt)"

# --- 6. An armed tool: a cross over the board and a prompt; Escape gives it
# up. Then the wheel scrolls the board.
cc -O -o curseur "$here/curseur.c" -lX11 -lXfixes || fail "cannot build the cursor probe"
# A cross has its hot spot in its middle, an arrow near its tip.
cross_cursor() {
    read -r hx hy cw ch < <(./curseur)
    [ $((2 * hx - cw)) -ge -3 ] && [ $((2 * hx - cw)) -le 3 ] && [ $((2 * hy - ch)) -ge -3 ] && [ $((2 * hy - ch)) -le 3 ]
}
arrow_cursor() { ! cross_cursor; }
xdotool mousemove --sync 400 300
wait_for arrow_cursor || fail "no arrow over the board before arming: $(./curseur)"
xdotool key --window "$win" alt+f
xdotool key --delay 60 Right Right Right Right Right Down Down Return
wait_for title_is "Mesure : cliquez le premier point" || fail "prompt: '$(xdotool getwindowname "$win")'"
xdotool mousemove --sync 402 302
wait_for cross_cursor || fail "no cross over the board with a tool armed: $(./curseur)"
import -window root shot_tool.png
xdotool key --window "$win" Escape
wait_for title_is "Outil abandonné" || fail "Escape: '$(xdotool getwindowname "$win")'"
xdotool mousemove --sync 400 300
wait_for arrow_cursor || fail "the cross stayed after Escape: $(./curseur)"

# The window opens tall enough for the whole board at x1: made lower first,
# so that there is something to scroll.
read -r size_w size_h < <(xdotool getwindowgeometry "$win" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')
xdotool windowsize --sync "$win" "$size_w" 400
sleep 0.5
import -window root -crop 700x400+0+30 +repage before_wheel.png
xdotool click 5 click 5
scrolled() {
    import -window root -crop 700x400+0+30 +repage after_wheel.png
    [ "$(compare -metric AE before_wheel.png after_wheel.png null: 2>&1 || true)" != "0" ]
}
wait_for scrolled || fail "the wheel did not scroll the board"
xdotool windowsize --sync "$win" "$size_w" "$size_h"

# --- 7. Killed in the middle of the evening: two more manoeuvres, SIGKILL,
# a new start takes the positions up from the journal, and undo goes on.
manoeuvres() { grep -c '^MANOEUVRE;' journal.txt || true; }
before=$(manoeuvres)
xdotool key --window "$win" --delay 40 d s
two_more() { [ "$(manoeuvres)" -ge $((before + 2)) ]; }
wait_for two_more || fail "the manoeuvres are not in the journal"
kill -KILL "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
grep -q '^FIN;' journal.txt && fail "a killed program wrote its end line"
# The last two poses the journal gives Rouge (x;y;heading).
last_poses=$(awk -F';' '$1 == "MANOEUVRE" && $5 == "1" { print $10 ";" $11 ";" $12 }' journal.txt | tail -n 2)
before_kill=$(tail -n 1 <<< "$last_poses")
before_last=$(head -n 1 <<< "$last_poses")
"$vorlan" cars.txt decors.txt > vorlan.log 2>&1 &
app_pid=$!
box=""
for _ in $(seq 1 200); do
    box=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Reprendre la partie$' 2>/dev/null | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { cat vorlan.log; fail "no question to take the positions up"; }
xdotool windowfocus --sync "$box"
xdotool key Return # "Reprendre", the default button
win=""
for _ in $(seq 1 200); do
    win=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Partie reprise : ' 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { cat vorlan.log; fail "no window after taking up"; }
xdotool windowfocus --sync "$win"
same_pose() { # file line, expected x;y;heading
    awk -F';' -v RS='\r\n' -v want="$2" 'NR == 1 {
        split(want, w, ";")
        if ((($1 - w[1]) ^ 2 > 1e-24) || (($2 - w[2]) ^ 2 > 1e-24) || (($3 - w[3]) ^ 2 > 1e-24)) {
            printf "pose %s;%s;%s, expected %s\n", $1, $2, $3, want; exit 1 }
    }' "$1"
}
menu_file f 1 cars_cur.txt
same_pose cars_cur.txt "$before_kill" || fail "pose after taking up"
xdotool key --window "$win" alt+BackSpace
menu_file f 1 cars_cur.txt
same_pose cars_cur.txt "$before_last" || fail "pose after the undo that followed the take-up"

# --- 8. The demo game: "Save visible" at the start zoom, where its buildings
# hide most pairs.
if [ -n "$demo" ]; then
    kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
    mkdir -p "$work/demo"
    cp -r "$demo/." "$work/demo/"
    cd "$work/demo"
    start_vorlan
    import -window root shot_demo.png
    menu_file f 3 vl_orange.txt
    expect_sees() { # picture stem, names in collection order
        [ "$(names "vl_$1.txt")" = "$2" ] || fail "vl_$1.txt lists '$(names "vl_$1.txt")', expected '$2'"
    }
    expect_sees bleu "Le Requin|La Mouche|Mamie Jeanne|"
    expect_sees vert "Le Requin|La Mouche|"
    expect_sees rouge "Brutus|Le Corbeau|"
    expect_sees jaune "Vipère|Le Corbeau|"
    expect_sees violet "Brutus|Vipère|Le Corbeau|"
    expect_sees orange "Le Requin|Mamie Jeanne|"
    # Each view file has its picture beside it, a PNG as wide as the board
    # at the start zoom.
    for s in bleu vert rouge jaune violet orange; do
        wait_for test -f "vl_$s.png" || fail "vl_$s.png not written"
        [ "$(identify -format '%m' "vl_$s.png")" = PNG ] || fail "vl_$s.png is not a PNG"
    done
fi

echo "E2E OK"
