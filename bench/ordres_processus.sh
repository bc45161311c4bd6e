#!/usr/bin/env bash
# The whole program without a window on a copy of the demo game:
# `vorlan --ordres` playing 6 vehicles x 8 phases x 4 commands against
# `vorlan --image`, each run N times (default 15); prints the median and the
# fastest wall-clock time of each, in milliseconds.
#
#   bench/ordres_processus.sh [build/src/app/vorlan] [N]
set -euo pipefail
cd "$(dirname "$0")/.."
vorlan=$(realpath "${1:-build/src/app/vorlan}")
n=${2:-15}
jeu=$(mktemp -d)
trap 'rm -rf "$jeu"' EXIT
cp examples/demo/* "$jeu/"
lignes=("s d q x" "s q d x" "z c w x" "s 2 D Q" "x s w c" '"Pivot Droit 15°" s mnu_g1 x')
noms=("Le Requin" "La Mouche" "Brutus" "Vipère" "Le Corbeau" "Mamie Jeanne")
for p in 1 2 3 4 5 6 7 8; do
    echo "phase $p"
    for i in 0 1 2 3 4 5; do echo "${noms[$i]} : ${lignes[$i]}"; done
done > "$jeu/ordres.txt"
export QT_QPA_PLATFORM=offscreen
mesurer() {
    local t=()
    for _ in $(seq "$n"); do
        local a b
        a=$(date +%s%N)
        "$vorlan" "$@" >/dev/null 2>&1
        b=$(date +%s%N)
        t+=($(( (b - a) / 1000 )))
    done
    printf '%s\n' "${t[@]}" | sort -n | awk '{v[NR]=$1} END {printf "median %.1f ms, fastest %.1f ms\n", v[int((NR+1)/2)]/1000, v[1]/1000}'
}
echo "--ordres (192 commands): $(mesurer --ordres "$jeu/ordres.txt" "$jeu")"
echo "--image:                 $(mesurer --image "$jeu")"
