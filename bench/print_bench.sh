#!/usr/bin/env bash
# Times printing through CUPS against the PDF export of the same layout.
#
#   bench/print_bench.sh [BUILD_DIR]      (default: build; needs root)
#
# A 4 x 5 grid of the photographs in bench/corpus/photos (fetched by
# bench/export_bench.sh), 20 pictures a page, printed on a private
# scheduler's PDF queue (scripts/cups-server.sh) and exported to a PDF of the
# same paper and resolution. The print (until the program has handed over
# the last page) and the export run side by side in one hyperfine run, the
# queue drained before each run so that the PDF queue's filters of one job
# do not take the cores from the next. Three more print runs report the time
# until the first bytes of the job reach the scheduler and until the queue
# has finished, and the peak memory of printing 10 and 20 pages.
#
#   SC_BENCH_RUNS   hyperfine runs of each command (default 7)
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

wait_queue() {
  while [ -n "$(lpstat -o 2>/dev/null)" ]; do sleep 0.05; done
}

# Prints `pages` pages; echoes: first-bytes seconds, handed-over seconds,
# finished seconds, peak kB.
print_run() {
  local pages=$1
  mapfile -t files < <(inputs "$pages")
  find "$work/cups/spool" -type f ! -name "c*" -delete 2>/dev/null || true
  local t0 first=""
  t0=$(date +%s.%N)
  /usr/bin/time -f '%e %M' -o "$work/time" "$sc" --print "${layout[@]}" "${files[@]}" &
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
  echo "$(minus "$first" "$t0") $(minus "$handed" "$t0") $(minus "$done_" "$t0") $(cut -d' ' -f2 "$work/time")"
}

export_run() {
  local pages=$1
  mapfile -t files < <(inputs "$pages")
  /usr/bin/time -f '%e %M' -o "$work/time" "$sc" --export "$work/export.pdf" --page-size Letter \
    --dpi "$dpi" "${layout[@]}" "${files[@]}"
  cat "$work/time"
}

# The queue's resolution decides the export's: the print command reports the
# page size it drew at, the export is made to match it.
dpi=${SC_BENCH_DPI:-300}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
mapfile -t files20 < <(inputs 20)
printf '%q ' "$sc" --print "${layout[@]}" "${files20[@]}" > "$work/print20.sh"
printf '%q ' "$sc" --export "$work/export.pdf" --page-size Letter --dpi "$dpi" "${layout[@]}" \
  "${files20[@]}" > "$work/export20.sh"
cat > "$work/drain.sh" <<'EOF2'
while [ -n "$(lpstat -o 2>/dev/null)" ]; do sleep 0.05; done
EOF2
hyperfine ${SC_BENCH_SHOW:+--show-output} -w 1 -r "${SC_BENCH_RUNS:-7}" --prepare "bash $work/drain.sh" \
  --export-json "$work/side.json" -n print "bash $work/print20.sh" -n export "bash $work/export20.sh"
python3 - "$work/side.json" <<'EOF2'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
p, e = r["print"], r["export"]
cpu = lambda x: x["user"] + x["system"]
print("side by side, 20 pages: print median %.2f s (user+sys %.2f s), export median %.2f s "
      "(user+sys %.2f s); print/export %.2f wall, %.2f CPU"
      % (p["median"], cpu(p), e["median"], cpu(e), p["median"] / e["median"], cpu(p) / cpu(e)))
EOF2
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
wait_queue
for run in 1 2 3; do
  read -r first handed finished peak20 < <(print_run 20)
  echo "run $run: 20 pages: first bytes at CUPS ${first}s, handed over ${handed}s, queue done ${finished}s, peak ${peak20} kB"
done
read -r _ _ _ peak10 < <(print_run 10)
read -r _ epeak < <(export_run 20)
echo "peak memory printing 10 pages: ${peak10} kB, 20 pages: ${peak20} kB; exporting 20 pages: ${epeak} kB"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
