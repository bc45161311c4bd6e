#!/bin/sh
# The growth table of docs/performance.md: the timings in one run of
# bench_croissance, each memory figure in a process of its own, then the
# fitted exponents.
#   bench/croissance.sh build/bench/bench_croissance croissance
set -e
prog=${1:-build/bench/bench_croissance}
sortie=${2:-croissance}
"$prog" --benchmark_filter='BM_(demarrage|redraw|zoom_x20|vues|images_vues)/' \
    --benchmark_format=json --benchmark_out="$sortie-temps.json" >/dev/null
for p in 0 1 2; do
    for n in 8 32 128 512; do
        "$prog" --benchmark_filter="BM_memoire/plateau:$p/vehicules:$n/" \
            --benchmark_format=json --benchmark_out="$sortie-memoire-$p-$n.json" >/dev/null
    done
done
python3 "$(dirname "$0")/exposants.py" "$sortie"-*.json
