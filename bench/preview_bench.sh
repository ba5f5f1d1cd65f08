#!/bin/bash
# Preview speed against the all-core djpeg floor.
#
#   bench/preview_bench.sh [FOLDER]
#
# FOLDER defaults to bench/corpus/photos (bench/export_bench.sh fetches it).
# Runs build/bench/preview_bench (SC_BUILD=build-bench for the release
# build) on the first 20 photographs as a 4 x 5 page in a 1920 x 1080
# preview, then decodes the same files at the same DCT scales with djpeg on
# every core, and prints both with their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
photos=${1:-bench/corpus/photos}
bench=${SC_BUILD:-build}/bench/preview_bench
[ -x "$bench" ] || { echo "build $bench first (cmake --build build --target preview_bench)"; exit 1; }
command -v djpeg >/dev/null || { echo "djpeg is missing (libjpeg-turbo-progs)"; exit 1; }
scales=$(mktemp)
trap 'rm -f "$scales"' EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
out=$("$bench" "$photos" 1920x1080 "$scales")
echo "$out"
first=$(sed -n 's/^first complete paint: \([0-9.]*\) ms.*/\1/p' <<<"$out")

# The floor: the same decodes, fast integer DCT, all cores at once. Median
# of five runs after one to warm the page cache.
floor_run() {
    local s e
    s=$(date +%s%N)
    xargs -P "$(nproc)" -L 1 sh -c 'djpeg -dct fast -scale "1/$0" -outfile /dev/null "$1"' <"$scales"
    e=$(date +%s%N)
    echo $(((e - s) / 1000))
}
floor_run >/dev/null
runs=()
for _ in 1 2 3 4 5; do runs+=("$(floor_run)"); done
floor=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p)
awk -v f="$floor" -v p="$first" 'BEGIN {
    printf "djpeg floor (same scales, all cores): %.1f ms\n", f / 1000
    printf "first paint / floor: %.2f\n", p / (f / 1000)
}'
