#!/usr/bin/env bash
# Compares our JPEG decoding with djpeg (libjpeg-turbo-progs) on the same
# 24-megapixel file at each scale; djpeg is the floor we measure against.
#
#   bench/decode_bench.sh [BUILD_DIR]      (default: build)
#
# Both use the fast integer IDCT. djpeg writes its PPM to /dev/null.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
bench="$PWD/$build/bench/bench_decode"
[ -x "$bench" ] || { echo "no $bench: build first (./scripts/build.sh $build)" >&2; exit 1; }
command -v djpeg >/dev/null || { echo "missing djpeg: run scripts/setup.sh" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SC_BENCH_JPEG="$work/photo24.jpg"

echo "== bench_decode (ours)"
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_min_time=1 --benchmark_counters_tabular=true

runs=10
echo
echo "== djpeg -dct fast, $runs runs per scale (wall and CPU time per run;"
echo "   on a busy machine compare CPU with the CPU column above)"
TIMEFORMAT='%R %U %S'
for scale in 1 2 4 8; do
  djpeg -dct fast -scale "1/$scale" -outfile /dev/null "$SC_BENCH_JPEG"  # warm the page cache
  t=$( { time (for _ in $(seq "$runs"); do
             djpeg -dct fast -scale "1/$scale" -outfile /dev/null "$SC_BENCH_JPEG"
           done) ; } 2>&1 )
  read -r real user sys <<<"$t"
  awk -v s="$scale" -v r="$real" -v u="$user" -v y="$sys" -v n="$runs" \
    'BEGIN { printf "djpeg 1/%d: %.1f ms wall, %.1f ms CPU\n", s, r * 1000 / n, (u + y) * 1000 / n }'
done
