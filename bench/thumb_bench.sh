#!/usr/bin/env bash
# Thumbnails of a folder of 2,000 photographs at 256 pixels on every core,
# against vipsthumbnail over the same files with xargs -P$(nproc); the second
# opening, served from the thumbnail store; and the peak memory for 500 and
# 2,000 photographs, which should not grow with the folder.
#
#   bench/thumb_bench.sh [BUILD_DIR]      (default: build)
#
# The photographs are the corpus of bench/export_bench.sh (run it once to
# fetch them); the folder holds hard links to them, named apart, so each is
# a picture of its own to both programs while the disk holds one copy.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
prog="$PWD/$build/bench/thumb_folder"
[ -x "$prog" ] || { echo "no $prog: build first (./scripts/build.sh $build)" >&2; exit 1; }
command -v vipsthumbnail >/dev/null || { echo "missing vipsthumbnail (libvips-tools): run scripts/setup.sh" >&2; exit 1; }
photos=bench/corpus/photos
[ -f "$photos/.complete" ] || { echo "no corpus: run bench/export_bench.sh once" >&2; exit 1; }

cores=$(nproc)
echo "machine: $cores cores; load at start:$(uptime | sed 's/.*load average://')"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VIPS_WARNING=0

fill() {  # fill FOLDER COUNT
  mkdir -p "$1"
  local src=("$PWD/$photos"/*.jpg) i=0
  while [ "$i" -lt "$2" ]; do
    ln "${src[$((i % ${#src[@]}))]}" "$1/$(printf 'p%05d' "$i").jpg"
    i=$((i + 1))
  done
}
fill "$work/f2000" 2000
fill "$work/f500" 500
cat "$work"/f500/*.jpg > /dev/null  # warm the page cache for both programs

TIMEFORMAT='%R'
echo "== vipsthumbnail -s 256, xargs -P$cores (2,000 photographs)"
mkdir -p "$work/vips"
tv=$( { time (cd "$work/f2000" && ls | xargs -P"$cores" -n 16 vipsthumbnail -s 256 -o "$work/vips/%s.jpg") ; } 2>&1 )
echo "vipsthumbnail: $tv s"

echo "== ours, first opening (2,000 photographs, empty store)"
first=$(QT_QPA_PLATFORM=offscreen "$prog" "$work/f2000" 256 "$work/cache2000")
echo "$first"
echo "== ours, second opening (same store)"
second=$(QT_QPA_PLATFORM=offscreen "$prog" "$work/f2000" 256 "$work/cache2000")
echo "$second"
echo "== ours, 500 photographs (empty store), for the memory"
small=$(QT_QPA_PLATFORM=offscreen "$prog" "$work/f500" 256 "$work/cache500")
echo "$small"

val() { sed -E "s/.*$2=([0-9.]+).*/\1/" <<<"$1"; }
awk -v v="$tv" -v a="$(val "$first" seconds)" -v b="$(val "$second" seconds)" \
    -v m1="$(val "$small" peak_rss_mb)" -v m2="$(val "$first" peak_rss_mb)" 'BEGIN {
  printf "first opening / vipsthumbnail: %.2fx (goal <= 1.0)\n", a / v
  printf "second opening / first:        %.3fx (goal <= 0.1)\n", b / a
  printf "peak memory 500 -> 2,000:      %.0f MB -> %.0f MB\n", m1, m2
}'
echo "load at end:$(uptime | sed 's/.*load average://')"
