#!/usr/bin/env bash
# Ten huge scans in one layout: peak memory against the decode budget, and
# time against a reference build.
#
#   bench/bigpng_bench.sh [BUILD_DIR] [REFERENCE_BUILD_DIR]
#
# BUILD_DIR (default build-bench) is a Release build with the benchmarks.
# REFERENCE_BUILD_DIR, when given, holds another build of the program (an
# older commit built in a work tree of its own); one hyperfine run then
# times both side by side, so that the ratio stays fair on a busy machine.
#
# The pictures are ten copies of one 14000 x 14000 8-bit grey PNG (a smooth
# pattern under light noise, about 175 MB each), made here with vips into
# bench/out/bigpng/ on the first run; they are never committed. They go on
# one A4 page at 300 dpi as a 2 x 5 sheet, once to PDF and once to PNG.
# Goals: peak resident memory at most the budget + 300 MB; time at most
# 1.2 x the reference. Needs vips, hyperfine and /usr/bin/time.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
abs() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
build=$(abs "${1:-build-bench}")
ref=${2:+$(abs "$2")}
sc=$build/sheetcrafter
budgetTool=$build/bench/bigpng_budget
for f in "$sc" "$budgetTool" ${ref:+"$ref/sheetcrafter"}; do
  [ -x "$f" ] || { echo "no $f: build first (./scripts/build.sh DIR -DCMAKE_BUILD_TYPE=Release)" >&2; exit 1; }
done
for t in vips hyperfine; do
  command -v "$t" >/dev/null || { echo "missing $t: run scripts/setup.sh" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (package time)" >&2; exit 1; }

pics=bench/out/bigpng
if [ ! -f "$pics/.complete" ]; then
  rm -rf "$pics"
  mkdir -p "$pics"
  tmp=$(mktemp -d "$PWD/bench/out/bigpng-make-XXXXXX")
  vips gaussnoise "$tmp/noise.v" 14000 14000 --mean 128 --sigma 6
  vips sines "$tmp/sines.v" 14000 14000 --hfreq 9 --vfreq 6
  vips linear "$tmp/sines.v" "$tmp/wave.v" 70 0
  vips add "$tmp/noise.v" "$tmp/wave.v" "$tmp/sum.v"
  vips cast "$tmp/sum.v" "$tmp/grey.v" uchar
  vips pngsave "$tmp/grey.v" "$pics/scan-0.png" --compression 6
  rm -rf "$tmp"
  for i in 1 2 3 4 5 6 7 8 9; do cp "$pics/scan-0.png" "$pics/scan-$i.png"; done
  touch "$pics/.complete"
fi
echo "pictures: 10 x $(vipsheader -f width "$pics/scan-0.png") x $(vipsheader -f height "$pics/scan-0.png")" \
     "grey PNG, $(du -sh "$pics" | cut -f1)"
echo "machine: $(nproc) cores; load at start:$(uptime | sed 's/.*load average://')"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sheet=(--set Columns=2 --set Rows=5 --quiet)
pdf=(--export "$work/sheet.pdf" --dpi 300 "${sheet[@]}" "$pics")
png=(--export "$work/sheet.png" --image-size 2480x3508 --image-dpi 300 "${sheet[@]}" "$pics")

# Peak resident memory of one run, in MB, with the budget taken just before.
peak() {  # LABEL PROGRAM ARGS...
  local label=$1; shift
  local budget kb status
  budget=$("$budgetTool" 2>/dev/null)
  /usr/bin/time -f '%M %x' -o "$work/time" "$@" >/dev/null 2>&1 || true
  read -r kb status < <(tail -1 "$work/time")
  [ "$status" = 0 ] || { echo "$label: the export failed (exit $status)" >&2; exit 1; }
  awk -v l="$label" -v kb="$kb" -v b="$budget" 'BEGIN {
    peak = kb * 1024 / 1e6; limit = b / 1e6 + 300
    printf "%-22s peak %6.0f MB   budget %5.0f MB   goal <= %5.0f MB   %s\n",
           l, peak, b / 1e6, limit, (peak <= limit ? "met" : "MISSED") }'
}
"$budgetTool" >/dev/null
peak "pdf" "$sc" "${pdf[@]}"
peak "png" "$sc" "${png[@]}"
if [ -n "$ref" ]; then
  peak "pdf (reference)" "$ref/sheetcrafter" "${pdf[@]}"
  peak "png (reference)" "$ref/sheetcrafter" "${png[@]}"
fi

[ -n "$ref" ] || { echo "no reference build given: times not compared"; exit 0; }
runs=${BIGPNG_RUNS:-3}
for kind in pdf png; do
  if [ "$kind" = pdf ]; then args=("${pdf[@]}"); else args=("${png[@]}"); fi
  hyperfine --runs "$runs" --export-json "$work/$kind.json" \
    -n "ours-$kind" "$sc ${args[*]}" -n "reference-$kind" "$ref/sheetcrafter ${args[*]}"
  python3 - "$work/$kind.json" "$kind" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
k = sys.argv[2]
ours, refr = r["ours-" + k], r["reference-" + k]
print(f"{k}: ours {ours:.2f} s, reference {refr:.2f} s, ratio {ours / refr:.2f} "
      f"({'met' if ours / refr <= 1.2 else 'MISSED'}, goal <= 1.2)")
PY
done
echo "load at end:$(uptime | sed 's/.*load average://')"
