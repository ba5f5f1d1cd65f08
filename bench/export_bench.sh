#!/usr/bin/env bash
# Times the headless export on real photographs against other tools.
#
#   bench/export_bench.sh [BUILD_DIR]      (default: build)
#
# The photographs are the JPEG wallpapers of three Debian packages, fetched
# into bench/corpus/ on the first run (never committed). Needs hyperfine,
# ImageMagick, libvips-tools and img2pdf (scripts/packages.txt).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
case "$build" in /*) sc="$build/sheetcrafter" ;; *) sc="$PWD/$build/sheetcrafter" ;; esac
[ -x "$sc" ] || { echo "no $sc: build first (./scripts/build.sh $build)" >&2; exit 1; }
for t in hyperfine montage identify vipsthumbnail img2pdf; do
  command -v "$t" >/dev/null || { echo "missing $t: run scripts/setup.sh" >&2; exit 1; }
done

corpus=bench/corpus
photos=$corpus/photos
if [ ! -f "$photos/.complete" ]; then
  rm -rf "$corpus"
  mkdir -p "$corpus/debs" "$corpus/tree" "$photos"
  echo '*' > "$corpus/.gitignore"
  (cd "$corpus/debs" && apt-get download lomiri-wallpapers mate-backgrounds plasma-workspace-wallpapers)
  for d in "$corpus"/debs/*.deb; do dpkg-deb -x "$d" "$corpus/tree"; done
  # One file per picture: a wallpaper shipped in several sizes keeps its
  # largest, and preview screenshots are left out.
  find "$corpus/tree" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) ! -iname 'screenshot*' -print0 |
    while IFS= read -r -d '' f; do
      [ "$(identify -format '%m' "$f[0]" 2>/dev/null)" = JPEG ] || continue
      px=$(identify -format '%[fx:w*h]' "$f[0]")
      case "$f" in
        */contents/*) key=$(basename "${f%%/contents/*}") ;;
        *) key=$(basename "${f%.*}" | sed -E 's/_[0-9]+x[0-9]+$//') ;;
      esac
      printf '%s\t%s\t%s\n' "$key" "$px" "$f"
    done | sort -t$'\t' -k1,1 -k2,2nr | awk -F'\t' '!seen[$1]++' |
    while IFS=$'\t' read -r key px f; do cp "$f" "$photos/${key// /_}.jpg"; done
  rm -rf "$corpus/tree"
  touch "$photos/.complete"
fi

count=$(find "$photos" -name '*.jpg' | wc -l)
echo "corpus: $count photographs, $(du -sh "$photos" | cut -f1)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The 20 largest photographs (by pixel count), as a list and a folder.
mkdir -p "$work/top20"
for f in "$photos"/*.jpg; do printf '%s\t%s\n' "$(identify -format '%[fx:w*h]' "$f")" "$f"; done |
  sort -nr | head -20 | cut -f2 | while read -r f; do ln -s "$PWD/$f" "$work/top20/"; done

# A 4 x 5 contact sheet with file-name captions on A4 at 300 dpi
# (2480 x 3508 pixels).
sheet=(--set Columns=4 --set Rows=5 --quiet)
# montage gets the decoder size hint that lets it read JPEGs reduced, as the
# export does; without it every photograph is decoded at full size.
font=$(fc-match -f '%{file}' 'Liberation Sans')
mont=(-define jpeg:size=1160x1280 -font "$font" -tile 4x5 -geometry 580x640+20+20 -label '%f'
      -pointsize 9 -density 300)
hyperfine --warmup 1 --runs 5 \
  -n sheetcrafter-pdf "$sc --export $work/sheet.pdf --dpi 300 ${sheet[*]} $work/top20" \
  -n montage+img2pdf "montage ${mont[*]} $work/top20/*.jpg -quality 75 $work/montage.jpg && img2pdf --pagesize A4 -o $work/montage.pdf $work/montage.jpg"
hyperfine --warmup 1 --runs 5 \
  -n sheetcrafter-png "$sc --export $work/sheet.png --image-size 2480x3508 --image-dpi 300 ${sheet[*]} $work/top20" \
  -n montage-png "montage ${mont[*]} $work/top20/*.jpg $work/montage.png"
ls -l "$work"/sheet.pdf "$work"/montage.pdf "$work"/sheet.png "$work"/montage.png

# One photograph per page for the whole corpus: A4 PDF at 150 dpi.
mkdir -p "$work/thumbs"
hyperfine --runs 3 \
  -n sheetcrafter-pdf "$sc --export $work/all.pdf --set PageMode=0 --quiet $photos" \
  -n vipsthumbnail+img2pdf "rm -f $work/thumbs/*; vipsthumbnail $photos/*.jpg --size 1240x1754 -o '$work/thumbs/%s.jpg[Q=75]' && img2pdf --pagesize A4 -o $work/vips.pdf $work/thumbs/*.jpg"
ls -l "$work"/all.pdf "$work"/vips.pdf
