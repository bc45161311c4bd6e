#!/bin/sh
# Whole `vorlan --vues` processes, two programs side by side: the median
# wall time of `fois` interleaved runs of each on a copy of one game folder
# (made with bench/faire_partie.py), then whether both wrote the same view
# files, byte for byte.
#   bench/vues_processus.sh AVANT APRES DOSSIER [fois] [cores]
# e.g. bench/vues_processus.sh /work/main/build/src/app/vorlan \
#          build/src/app/vorlan /tmp/p128 5 0-7
set -e
avant=$1 apres=$2 dossier=$3 fois=${4:-5} coeurs=${5:-0-7}
t=$(mktemp -d)
cp -r "$dossier" "$t/a"
cp -r "$dossier" "$t/b"
rm -f "$t"/a/vl_* "$t"/b/vl_*
mediane() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for i in $(seq "$fois"); do
    /usr/bin/time -f %e -a -o "$t/ta" taskset -c "$coeurs" "$avant" --vues "$t/a" >/dev/null 2>&1
    /usr/bin/time -f %e -a -o "$t/tb" taskset -c "$coeurs" "$apres" --vues "$t/b" >/dev/null 2>&1
done
ma=$(mediane < "$t/ta") mb=$(mediane < "$t/tb")
echo "avant: $ma s  apres: $mb s  rapport: $(echo "$mb $ma" | awk '{printf "%.2f", $1 / $2}')"
same=yes
for f in "$t"/a/vl_*.txt; do cmp -s "$f" "$t/b/$(basename "$f")" || same=no; done
echo "fichiers de vue identiques: $same ($(ls "$t"/a/vl_*.txt | wc -l) fichiers)"
rm -rf "$t"
