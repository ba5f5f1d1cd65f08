#!/usr/bin/env bash
# The cost of colour management, side by side in one run:
#  - bench_colour: a 24-megapixel JPEG decoded at 1/4 with an Adobe RGB
#    profile and the same file without it, and the transform alone;
#  - a 4 x 5 contact sheet of 20 such photos written to PDF by the program,
#    with the profiles and without (hyperfine, alternating).
#
#   bench/colour_bench.sh [BUILD_DIR]      (default: build)
#
# SC_BENCH_RUNS (default 7) sets the hyperfine runs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
case "$build" in /*) dir="$build" ;; *) dir="$PWD/$build" ;; esac
bench="$dir/bench/bench_colour"
sc="$dir/sheetcrafter"
for f in "$bench" "$sc"; do
  [ -x "$f" ] || { echo "no $f: build first (./scripts/build.sh $build)" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "missing hyperfine: run scripts/setup.sh" >&2; exit 1; }
runs=${SC_BENCH_RUNS:-7}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SC_BENCH_COLOUR_DIR="$work"

echo "== bench_colour"
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.5

echo
echo "== 4 x 5 contact sheet of 20 photos of 24 megapixels to PDF, $runs runs each"
sheet=(--quiet --set Columns=4 --set Rows=5)
hyperfine --warmup 1 --runs "$runs" --export-json "$work/sheet.json" \
  -n "no profiles" "env -u DISPLAY $sc ${sheet[*]} --export $work/plain.pdf $work/plain" \
  -n "Adobe RGB profiles" "env -u DISPLAY $sc ${sheet[*]} --export $work/profile.pdf $work/profile"
jq -r '.results as $r | "median: no profiles \($r[0].median * 1000 | floor) ms, Adobe RGB \($r[1].median * 1000 | floor) ms, ratio \((($r[1].median / $r[0].median) * 1000 | round) / 1000)"' \
  "$work/sheet.json"
