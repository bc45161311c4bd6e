# Sourced by the end-to-end scripts, which define fail().
# demarrer_xvfb WIDTHxHEIGHT: an X server on a display of its own choosing
# (-displayfd), so that tests never meet each other's or the user's; exports
# DISPLAY and sets xvfb_pid for the script's clean-up.
demarrer_xvfb() {
    exec 3< <(exec Xvfb -displayfd 1 -screen 0 "${1}x24" -nolisten tcp 2>/dev/null)
    xvfb_pid=$!
    read -r -t 20 display <&3 || fail "Xvfb did not start"
    export DISPLAY=":$display"
}
