#!/usr/bin/env bash
# Times printing through CUPS against the PDF export of the same layout.
#
#   bench/print_bench.sh [BUILD_DIR]      (default: build; needs root)
#
# A 4 x 5 grid of the photographs in bench/corpus/photos (fetched by
# bench/export_bench.sh), 20 pictures a page, printed on a private
# scheduler's PDF queue (scripts/cups-server.sh) and exported to a PDF of the
# same paper and resolution. Print and export take turns, run after run, so
# that both meet the same load of a shared machine; the queue is drained
# before each run so that the PDF queue's filters of one job do not take the
# cores from the next. Each print run reports the time until the first bytes
# of the job reach the scheduler, until the program has handed over the last
# page and until the queue has finished; each pair its wall and CPU
# (user + system) ratio, and the end the medians and the peak memory of
# printing 10 and 20 pages.
#
#   SC_BENCH_RUNS   pairs of runs (default 7)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
case "$build" in /*) sc="$build/sheetcrafter" ;; *) sc="$PWD/$build/sheetcrafter" ;; esac
[ -x "$sc" ] || { echo "no $sc: build first" >&2; exit 1; }
photos=bench/corpus/photos
[ -f "$photos/.complete" ] || [ -n "$(ls "$photos"/*.jpg 2>/dev/null)" ] ||
  { echo "no photographs in $photos: run bench/export_bench.sh once" >&2; exit 1; }

work=$(mktemp -d /tmp/sc-print-bench-XXXXXX)
chmod 0755 "$work"
trap 'scripts/cups-server.sh stop "$work/cups"; rm -rf "$work"' EXIT
eval "$(scripts/cups-server.sh start "$work/cups")"
[ -z "${SC_CUPS_SKIP:-}" ] || { echo "no scheduler: $SC_CUPS_SKIP" >&2; exit 1; }

# The pictures for `pages` pages: the corpus over and over.
inputs() {
  local pages=$1 n=0
  mapfile -t all < <(ls "$photos"/*.jpg | sort)
  while [ $n -lt $((pages * 20)) ]; do
    echo "${all[$((n % ${#all[@]}))]}"
    n=$((n + 1))
  done
}
layout=(--set PageMode=1 --set Columns=4 --set Rows=5 --quiet)

minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }'; }
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a + b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

wait_queue() {
  while [ -n "$(lpstat -o 2>/dev/null)" ]; do sleep 0.05; done
}

# Prints `pages` pages; echoes: first-bytes seconds, handed-over seconds,
# finished seconds, peak kB, CPU seconds.
print_run() {
  local pages=$1
  mapfile -t files < <(inputs "$pages")
  find "$work/cups/spool" -type f ! -name "c*" -delete 2>/dev/null || true
  local t0 first=""
  t0=$(date +%s.%N)
  /usr/bin/time -f '%e %M %U %S' -o "$work/time" "$sc" --print "${layout[@]}" "${files[@]}" &
  local pid=$!
  while kill -0 $pid 2>/dev/null; do
    if [ -z "$first" ] && [ -n "$(find "$work/cups/spool" -type f -size +0 ! -name 'c*' 2>/dev/null)" ]; then
      first=$(date +%s.%N)
    fi
    sleep 0.01
  done
  wait $pid
  local handed
  handed=$(date +%s.%N)
  wait_queue
  local done_
  done_=$(date +%s.%N)
  [ -n "$first" ] || first=$handed
  # The program's own elapsed time, measured as the export's is.
  local elapsed peak user sys
  read -r elapsed peak user sys < "$work/time"
  echo "$(minus "$first" "$t0") $elapsed $(minus "$done_" "$t0") $peak $(plus "$user" "$sys")"
}

export_run() {
  local pages=$1
  mapfile -t files < <(inputs "$pages")
  /usr/bin/time -f '%e %M %U %S' -o "$work/time" "$sc" --export "$work/export.pdf" \
    --page-size Letter --dpi "$dpi" "${layout[@]}" "${files[@]}"
  read -r wall peak user sys < "$work/time"
  echo "$wall $peak $(plus "$user" "$sys")"
}

# The queue's resolution decides the export's: the print command reports the
# page size it drew at, the export is made to match it.
dpi=${SC_BENCH_DPI:-300}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
wait_queue
: > "$work/walls"; : > "$work/cpus"; : > "$work/firsts"
for run in $(seq 1 "${SC_BENCH_RUNS:-7}"); do
  read -r first handed finished peak20 pcpu < <(print_run 20)
  read -r exported epeak ecpu < <(export_run 20)
  ratio "$handed" "$exported" >> "$work/walls"; echo >> "$work/walls"
  ratio "$pcpu" "$ecpu" >> "$work/cpus"; echo >> "$work/cpus"
  echo "$first" >> "$work/firsts"
  echo "run $run: 20 pages: first bytes at CUPS ${first}s, handed over ${handed}s (CPU ${pcpu}s), queue done ${finished}s, peak ${peak20} kB; export ${exported}s (CPU ${ecpu}s), peak ${epeak} kB; print/export $(ratio "$handed" "$exported") wall, $(ratio "$pcpu" "$ecpu") CPU"
done
echo "medians: print/export $(median < "$work/walls") wall, $(median < "$work/cpus") CPU; first bytes at CUPS $(median < "$work/firsts")s"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
read -r _ _ _ peak10 _ < <(print_run 10)
echo "peak memory printing 10 pages: ${peak10} kB, 20 pages: ${peak20} kB"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
