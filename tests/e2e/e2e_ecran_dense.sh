#!/usr/bin/env bash
# End-to-end dense screen: vorlan under Xvfb with two device pixels to a
# pixel (QT_SCALE_FACTOR=2) must draw the board's grid at the screen's own
# pixels, one device pixel wide, not each pixel doubled.
set -euo pipefail
e2e_dir=$(cd "$(dirname "$0")" && pwd)

vorlan=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
# The program's settings (recent games, window places) in the work folder,
# never in the user's own.
export XDG_CONFIG_HOME="$work/config"
cd "$work"

fail() { echo "E2E DENSE SCREEN FAIL: $*" >&2; exit 1; }

wait_for() { # polls a command for up to 30 s
    for _ in $(seq 1 300); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# --- fixture game: a sand board with a road, at 10 px/inch
convert -size 480x320 xc:'rgb(200,190,150)' -fill 'rgb(110,110,115)' -draw 'rectangle 0,140 479,180' board.png
convert -size 20x40 xc:white -fill 'rgb(170,20,20)' -draw 'rectangle 2,2 17,37' rouge.png
printf '48;32;0;0;board.png\r\n' > config.txt
printf '10;16;1.5707963267949;1;2;Rouge;rouge.png;0;0;0;0\r\n' > cars.txt
printf '24;8;0;2;1;Caisse;rouge.png\r\n' > decors.txt

. "$e2e_dir/xvfb.sh"
demarrer_xvfb 2048x1536
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 LC_ALL=C.UTF-8
"$vorlan" cars.txt decors.txt > vorlan.log 2>&1 &
app_pid=$!
win=""
# xdotool's conditions are joined by "or" unless told --all.
find_main() {
    win=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Vorlan$' 2>/dev/null | head -n 1 || true)
    [ -n "$win" ]
}
wait_for find_main || { cat vorlan.log; fail "no Vorlan window"; }
# grep reads the whole histogram: with -q it would stop at the first match,
# and the writer's broken pipe would fail the pipeline (pipefail).
board_shown() { import -window root shot.png && convert shot.png -format %c histogram:info:- | grep '#C8BE96' >/dev/null; }
wait_for board_shown || fail "the board is not on screen"

# Runs of grid colour along one screen row: "count longest".
runs() {
    convert shot.png -crop "1400x1+40+$1" +repage txt:- | awk -F'[ ]+' '
        NR > 1 { grid = ($3 == "#0A0A0A"); if (grid) n++; else if (n) { c++; if (n > m) m = n; n = 0 } }
        END { if (n) { c++; if (n > m) m = n } print c + 0, m + 0 }'
}
# Rows across the sand, between horizontal grid lines: the vertical lines
# cross them as runs of one device pixel.
good=0
for y in 151 203 255 317 369 421 713 765 817; do
    read -r count longest < <(runs "$y")
    echo "row $y: $count grid lines, widest $longest device pixels"
    if [ "$count" -ge 20 ] && [ "$longest" -eq 1 ]; then good=$((good + 1)); fi
    [ "$count" -ge 20 ] && [ "$longest" -eq 2 ] && fail "row $y: grid lines two device pixels wide, the board was enlarged"
done
[ "$good" -ge 3 ] || fail "no row shows the grid one device pixel wide ($good rows)"
echo "E2E DENSE SCREEN OK"
