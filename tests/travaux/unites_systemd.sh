#!/usr/bin/env bash
# The reminders' systemd units verified by systemd-analyze, as an instance
# naming a game folder with a space; any warning fails. 77: no systemd-analyze.
#   unites_systemd.sh FOLDER_OF_UNITS WORK
set -euo pipefail
command -v systemd-analyze >/dev/null || exit 77
unites=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
instance=$(systemd-escape --path "/home/arbitre/parties/grand tournoi")
for u in service timer; do
    cp "$unites/vorlan-rappels@.$u" "$work/vorlan-rappels@$instance.$u"
done
grep -q '^ExecStart=.* --relever --repondre %f$' "$work/vorlan-rappels@$instance.service"
grep -q '^ExecStart=.* --rappels --envoyer %f$' "$work/vorlan-rappels@$instance.service"
grep -q '^OnCalendar=\*:0/15$' "$work/vorlan-rappels@$instance.timer"
cd "$work"
sortie=$(systemd-analyze verify --man=no "./vorlan-rappels@$instance.service" "./vorlan-rappels@$instance.timer" 2>&1) || {
    echo "systemd-analyze verify failed: $sortie" >&2; exit 1; }
if [ -n "$sortie" ]; then echo "systemd-analyze verify warns: $sortie" >&2; exit 1; fi
# A unit with a key systemd does not know is caught: the check can fail.
printf '[Service]\nType=oneshot\nExecStart=/bin/true\nInconnue=1\n' > "./faux@$instance.service"
if [ -z "$(systemd-analyze verify --man=no "./faux@$instance.service" 2>&1)" ]; then
    echo "an unknown key passes unseen" >&2; exit 1; fi
echo "unites: ok"
