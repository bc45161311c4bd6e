#!/usr/bin/env bash
# End-to-end print: vorlan under Xvfb prints its board through a real CUPS
# queue (a PDF printer), from the menu and its print dialog; the page that
# arrives must be one landscape page.
#
# The scheduler is a private one, with its own folders and socket, so that
# the machine's printers and default printer are left as they are.
# Exit status 77 (skipped) only when no scheduler can run here at all.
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

fail() { echo "E2E PRINT FAIL: $*" >&2; exit 1; }
skip() { echo "E2E PRINT SKIPPED: $*" >&2; exit 77; }

for tool in cupsd lpadmin lpstat pdfinfo pdftoppm pdfimages Xvfb xdotool convert import; do
    command -v "$tool" > /dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || fail "the cups-pdf backend is missing (printer-driver-cups-pdf)"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd" ] || ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF*.ppd 2>/dev/null | head -n 1 || true)
[ -n "$ppd" ] || fail "no CUPS-PDF printer description under /usr/share/ppd/cups-pdf"
# The PDF backend runs only as root, and so must the scheduler that starts it.
[ "$(id -u)" -eq 0 ] || skip "the PDF printer's backend needs a scheduler running as root"

# Polls a command for up to 30 s (slow machines, sanitizer builds).
wait_for() { wait_long 30 "$@"; }
wait_long() { # seconds, command...
    local n=$(( $1 * 10 ))
    shift
    for _ in $(seq 1 "$n"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# --- fixture game: a 48 x 32 inch board at 10 px/inch, two cars
convert -size 480x320 xc:'rgb(200,190,150)' -fill 'rgb(110,110,115)' -draw 'rectangle 0,140 479,180' \
        -fill 'rgb(20,20,25)' -draw 'rectangle 235,20 245,120' board.png
convert -size 20x40 xc:white -fill 'rgb(170,20,20)' -draw 'rectangle 2,2 17,37' rouge.png
convert -size 20x40 xc:white -fill 'rgb(20,40,170)' -draw 'rectangle 2,2 17,37' bleu.png
printf '48;32;0;0;board.png\r\n' > config.txt
printf '10;16;1.5707963267949;1;2;Rouge;rouge.png;0;0;0;0\r\n30;16;1.5707963267949;1;2;Bleu;bleu.png;0;0;0;0\r\n' > cars.txt
printf '24;8;0;2;1;Caisse;rouge.png\r\n' > decors.txt

# --- private scheduler; a short path, since a socket's name is short
cups=$(mktemp -d /tmp/vorlan-cups.XXXXXX)
chmod 755 "$cups"
cupsd_pid=""
xvfb_pid=""
app_pid=""
# Where the PDF printer writes a job of this user, and whether it was there.
home=$(getent passwd "$(id -un)" | cut -d: -f6)
outdirs=("$home/PDF" /var/spool/cups-pdf/ANONYMOUS)
had_outdir=0
[ -d "$home/PDF" ] && had_outdir=1
printed=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ -n "$cupsd_pid" ]; then
        lpadmin -x PDF 2>/dev/null || true
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    [ -n "$printed" ] && mv -f "$printed" "$work/" 2>/dev/null || true
    [ "$had_outdir" -eq 0 ] && rmdir "$home/PDF" 2>/dev/null || true
    rm -rf "$cups"
}
trap cleanup EXIT

cat > "$cups/cupsd.conf" <<EOF
Listen $cups/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat > "$cups/cups-files.conf" <<EOF
ServerRoot $cups
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
ErrorLog $cups/error_log
AccessLog $cups/access_log
PageLog $cups/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
Sandboxing Relaxed
EOF
# The filters run as lp and write their temporary files here.
mkdir -p "$cups/tmp"
chgrp lp "$cups/tmp" && chmod 1770 "$cups/tmp"
cupsd -t -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" > "$work/cupsd.log" 2>&1 \
    || { cat "$work/cupsd.log"; fail "the scheduler's configuration was refused"; }
export CUPS_SERVER="$cups/cups.sock"
cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" > "$work/cupsd.log" 2>&1 &
cupsd_pid=$!
scheduler_up() { lpstat -r 2>/dev/null | grep "is running" >/dev/null; }
scheduler_answers_or_ended() { scheduler_up || ! kill -0 "$cupsd_pid" 2>/dev/null; }
wait_for scheduler_answers_or_ended || true
if ! scheduler_up; then
    cat "$work/cupsd.log" "$cups/error_log" 2>/dev/null || true
    if ! kill -0 "$cupsd_pid" 2>/dev/null; then
        cupsd_pid=""
        skip "cupsd cannot run in this environment (it ended at once; its log is above)"
    fi
    fail "the scheduler did not answer"
fi
lpadmin -p PDF -E -v cups-pdf:/ -P "$ppd" 2> "$work/lpadmin.log" || { cat "$work/lpadmin.log"; fail "lpadmin"; }
lpadmin -d PDF || fail "PDF as the default printer"
lpstat -d | grep "PDF" >/dev/null || fail "PDF is not the default printer: $(lpstat -d)"

# --- X server and vorlan
. "$e2e_dir/xvfb.sh"
demarrer_xvfb 1024x768
export QT_QPA_PLATFORM=xcb
export LC_ALL=C.UTF-8
unset VORLAN_PRINT_TO

"$vorlan" cars.txt decors.txt > vorlan.log 2>&1 &
app_pid=$!
win=""
# xdotool's conditions are joined by "or" unless told --all.
find_main() {
    win=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Vorlan$' 2>/dev/null | head -n 1 || true)
    [ -n "$win" ]
}
wait_for find_main || { cat vorlan.log; fail "no Vorlan window"; }
visible_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
focus() { xdotool windowfocus --sync "$1" 2> /dev/null; }
wait_for focus "$win" || fail "the Vorlan window cannot take the focus"
# The board drawn: its sand colour on screen.
# grep reads the whole histogram: with -q it would stop at the first match,
# and the writer's broken pipe would fail the pipeline (pipefail).
board_shown() { import -window root "$work/start.png" && convert "$work/start.png" -format %c histogram:info:- | grep '#C8BE96' >/dev/null; }
wait_for board_shown || fail "the board is not on screen"

# --- "&Print" from the File menu (Load, Save, Save Objects, Save visible, Print)
dialog=""
find_dialog() {
    dialog=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^(Imprimer|Print)' 2>/dev/null | head -n 1 || true)
    [ -n "$dialog" ]
}
before=$(visible_windows)
menu_open() { [ "$(visible_windows)" -gt "$before" ]; }
xdotool key --window "$win" alt+f
wait_for menu_open || fail "the File menu did not open"
for _ in 1 2 3 4; do xdotool key Down; sleep 0.05; done
touch "$work/.mark"
xdotool key Return
wait_for find_dialog || { import -window root "$work/no_dialog.png"; cat vorlan.log; fail "the print dialog did not open"; }
# The dialog may still be on its way to the screen: focus it once it takes it.
wait_for focus "$dialog" || fail "the print dialog cannot take the focus"
import -window root "$work/dialog.png"
xdotool key Return
dialog_closed() { ! xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -x "$dialog" >/dev/null; }
wait_for dialog_closed || {
    import -window root "$work/dialog_stuck.png"
    for w in $(xdotool search --onlyvisible --pid "$app_pid"); do echo "window $w '$(xdotool getwindowname "$w")'"; done
    fail "the print dialog ($dialog) did not close"
}

# --- the job goes through the queue, and its PDF arrives
job_done() { lpstat -W completed -o PDF 2>/dev/null | grep "^PDF-" >/dev/null; }
wait_long 180 job_done || {
    lpstat -W all -o 2>&1
    tail -n 30 "$cups/error_log" 2>/dev/null || true
    cat vorlan.log
    fail "no print job completed"
}
find_pdf() {
    printed=$(find "${outdirs[@]}" -maxdepth 1 -name '*.pdf' -newer "$work/.mark" 2>/dev/null | head -n 1 || true)
    [ -n "$printed" ] && [ -s "$printed" ]
}
wait_for find_pdf || { tail -n 30 "$cups/error_log" 2>/dev/null || true; fail "no PDF in ${outdirs[*]}"; }
# The job is over: the file is whole.
info=$(pdfinfo "$printed") || fail "pdfinfo could not read $printed"
echo "$info" > "$work/pdfinfo.txt"
pages=$(awk '/^Pages:/ { print $2 }' <<< "$info")
[ "$pages" = 1 ] || fail "$pages pages printed, one expected"
read -r w h < <(awk '/^Page size:/ { print $3, $5 }' <<< "$info")
rot=$(awk '/^Page rot:/ { print $3 }' <<< "$info")
case "${rot:-0}" in 90|270) t=$w; w=$h; h=$t ;; esac
# Landscape: the page is wider than high, or it is upright paper carrying
# the view turned a quarter, as a printer prints landscape. Either way the
# view (wider than high on screen) lies along the page's long side.
pdftoppm -r 20 -png -singlefile "$printed" "$work/page" || fail "pdftoppm could not draw the page"
read -r pw ph < <(convert "$work/page.png" -format '%w %h\n' info:)
read -r vw vh < <(convert "$work/page.png" -fuzz 10% -trim +repage -format '%w %h\n' info:)
echo "page $w x $h pt (turned ${rot:-0}), drawn $pw x $ph px, view $vw x $vh px"
[ $(( vw * vh )) -gt $(( pw * ph / 3 )) ] || fail "the view covers too little of the page ($vw x $vh of $pw x $ph)"
if [ "$pw" -gt "$ph" ]; then
    [ "$vw" -gt "$vh" ] || fail "landscape page, but the view stands upright ($vw x $vh)"
else
    [ "$vh" -gt "$vw" ] || fail "upright page with the view not turned: a portrait print ($vw x $vh on $pw x $ph)"
fi
# Replayed at the printer's resolution, not a screen grab enlarged to the page
# (which would give some 70 pixels per inch).
ppi=$(pdfimages -list "$printed" | awk 'NR > 2 && $13 + 0 > m { m = $13 + 0 } END { print m + 0 }')
echo "pictures at $ppi pixels per inch"
[ "$ppi" -ge 200 ] || fail "the page's pictures are at $ppi pixels per inch"
grep -q "L'impression a échoué\|Aucune imprimante" vorlan.log && fail "vorlan reported a failure"

echo "E2E PRINT OK: one page printed landscape ($w x $h pt paper), $ppi pixels per inch"
