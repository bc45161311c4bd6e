#!/usr/bin/env bash
# The batch modes' outputs against the fingerprints recorded before the jobs
# were gathered into one library: the bitmap at two zooms, the view files and
# pictures, and the orders' report and saved positions, on the demo game and
# on a 128-vehicle game. Any byte that moves fails the test.
#
#   sorties_identiques.sh VORLAN SOURCE WORK            compare
#   sorties_identiques.sh VORLAN SOURCE WORK --ecrire   write the fingerprints
set -euo pipefail
vorlan=$(realpath "$1") source=$2 work=$3 mode=${4:-}
empreintes=$source/tests/travaux/empreintes.txt

rm -rf "$work"
mkdir -p "$work"
cp -r "$source/examples/demo" "$work/demo"
python3 "$source/bench/faire_partie.py" 128 "$work/p128" >/dev/null

cat >"$work/ordres.txt" <<'ORDRES'
phase 1
Le Requin : s s d
Brutus : 3 s q
La Mouche : x
phase 2
Le Requin : "Pivot Droit 15°" s
Mamie Jeanne : c s
ORDRES

# The view pictures' title band carries the day: the clock is held still.
export LC_ALL=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
lancer() { faketime '2027-01-04 12:00:00' "$vorlan" "$@" >/dev/null; }

sortie=$work/sortie.txt
: >"$sortie"
for jeu in demo p128; do
    d=$work/$jeu
    (
        cd "$d"
        lancer --image --zoom 2 . 2>/dev/null
        mv img.bmp img_x2.bmp
        lancer --image . 2>/dev/null
        lancer --vues . 2>/dev/null
        if true; then
            faketime '2027-01-04 12:00:00' "$vorlan" --ordres "$work/ordres.txt" . >ordres_rapport.txt 2>/dev/null
            lancer --vues --echelle 2 . 2>/dev/null
            for f in vl_*.png; do mv "$f" "apres_${f}"; done
        fi
    )
    (cd "$d" && sha256sum $(ls img.bmp img_x2.bmp vl_*.txt vl_*.png apres_vl_*.png ordres_rapport.txt cars_cur.txt \
        2>/dev/null) | sed "s|  |  $jeu/|") >>"$sortie"
done

if [ "$mode" = --ecrire ]; then
    cp "$sortie" "$empreintes"
    echo "$(wc -l <"$empreintes") fingerprints written to $empreintes"
    exit 0
fi
if ! diff -u "$empreintes" "$sortie"; then
    echo "The batch outputs differ from the recorded ones (lines marked + are today's)."
    exit 1
fi
echo "$(wc -l <"$sortie") outputs identical to the recorded ones"
