#!/usr/bin/env bash
# Times the headless export on real photographs against other tools.
#
#   bench/export_bench.sh [BUILD_DIR]      (default: build)
#
# The photographs are the JPEG wallpapers of three Debian packages, fetched
# into bench/corpus/ on the first run (never committed). Needs hyperfine,
# ImageMagick, libvips-tools, libvips-dev, img2pdf, libjpeg-turbo-progs and
# jq (scripts/packages.txt).
#
# Every hyperfine run is kept as JSON in bench/corpus/results/, and the end
# prints a summary of medians and ratios.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
case "$build" in /*) sc="$build/sheetcrafter" ;; *) sc="$PWD/$build/sheetcrafter" ;; esac
[ -x "$sc" ] || { echo "no $sc: build first (./scripts/build.sh $build)" >&2; exit 1; }
for t in hyperfine montage identify vipsthumbnail img2pdf djpeg jq cc pkg-config; do
  command -v "$t" >/dev/null || { echo "missing $t: run scripts/setup.sh" >&2; exit 1; }
done
pkg-config --exists vips || { echo "missing libvips-dev: run scripts/setup.sh" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (package time)" >&2; exit 1; }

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
cores=$(nproc)
echo "machine: $cores cores; load at start:$(uptime | sed 's/.*load average://')"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$corpus/results
rm -rf "$results"
mkdir -p "$results"

# The libvips comparison is a small C program built here, not by CMake.
vsheet=$work/vips_sheet
cc -O2 -Wall -Wextra -o "$vsheet" bench/vips_sheet.c $(pkg-config --cflags --libs vips)
export VIPS_WARNING=0  # the wallpapers' EXIF resolution units make libvips chatty

# The 20 largest photographs (by pixel count), as a list and a folder.
mkdir -p "$work/top20"
for f in "$photos"/*.jpg; do printf '%s\t%s\n' "$(identify -format '%[fx:w*h]' "$f")" "$f"; done |
  sort -nr | head -20 | cut -f2 | while read -r f; do ln -s "$PWD/$f" "$work/top20/"; done
top20=("$work"/top20/*.jpg)

# A 4 x 5 contact sheet with file-name captions on A4 at 300 dpi
# (2480 x 3508 pixels).
sheet=(--set Columns=4 --set Rows=5 --quiet)
# montage gets the decoder size hint that lets it read JPEGs reduced, as the
# export does; without it every photograph is decoded at full size.
font=$(fc-match -f '%{file}' 'Liberation Sans')
mont=(-define jpeg:size=1160x1280 -font "$font" -tile 4x5 -geometry 580x640+20+20 -label '%f'
      -pointsize 9 -density 300)
# libvips: same page, 10 mm margin (118 px), captions; cells made on all cores.
vips=(4 5 2480 3508 118 --captions)
hyperfine --warmup 1 --runs 7 --export-json "$results/sheet-pdf.json" \
  -n sheetcrafter-pdf "$sc --export $work/sheet.pdf --dpi 300 ${sheet[*]} $work/top20" \
  -n libvips-jpg+img2pdf "$vsheet '$work/vips.jpg[Q=75]' ${vips[*]} ${top20[*]} && img2pdf --pagesize A4 -o $work/vips-jpg.pdf $work/vips.jpg" \
  -n libvips-png+img2pdf "$vsheet $work/vips-sheet.png ${vips[*]} ${top20[*]} && img2pdf --pagesize A4 -o $work/vips-png.pdf $work/vips-sheet.png" \
  -n montage+img2pdf "montage ${mont[*]} $work/top20/*.jpg -quality 75 $work/montage.jpg && img2pdf --pagesize A4 -o $work/montage.pdf $work/montage.jpg"
hyperfine --warmup 1 --runs 7 --export-json "$results/sheet-png.json" \
  -n sheetcrafter-png "$sc --export $work/sheet.png --image-size 2480x3508 --image-dpi 300 ${sheet[*]} $work/top20" \
  -n libvips-png "$vsheet $work/vips.png ${vips[*]} ${top20[*]}" \
  -n montage-png "montage ${mont[*]} $work/top20/*.jpg $work/montage.png"
ls -l "$work"/sheet.pdf "$work"/vips-jpg.pdf "$work"/vips-png.pdf "$work"/montage.pdf \
  "$work"/sheet.png "$work"/vips.png "$work"/montage.png | tee "$results/sheet-files.txt"

# One photograph per page for the whole corpus: A4 PDF at 150 dpi.
mkdir -p "$work/thumbs"
hyperfine --runs 5 --export-json "$results/pages.json" \
  -n sheetcrafter-pdf "$sc --export $work/all.pdf --set PageMode=0 --quiet $photos" \
  -n vipsthumbnail+img2pdf "rm -f $work/thumbs/*; vipsthumbnail $photos/*.jpg --size 1240x1754 -o '$work/thumbs/%s.jpg[Q=75]' && img2pdf --pagesize A4 -o $work/vips.pdf $work/thumbs/*.jpg"
ls -l "$work"/all.pdf "$work"/vips.pdf | tee "$results/pages-files.txt"

# One photograph per page at print resolution: A4 at 300 dpi with 10 mm
# margins (2244 x 3272 pixels inside them), every corpus photograph, against
# vipsthumbnail to that box in one process per core and img2pdf.
pages_print() {
  local margins=(--set MarginUnit=2 --set MarginL=1 --set MarginT=1 --set MarginR=1 --set MarginB=1)
  mkdir -p "$work/thumbs300"
  hyperfine --warmup 1 --runs 5 --export-json "$results/pages300.json" \
    -n sheetcrafter-pdf "$sc --export $work/all300.pdf --set PageMode=0 ${margins[*]} --dpi 300 --quiet $photos" \
    -n vipsthumbnail+img2pdf "rm -f $work/thumbs300/*; printf '%s\\0' $photos/*.jpg | xargs -0 -P $cores -n 4 vipsthumbnail --size 2244x3272 -o '$work/thumbs300/%s.jpg[Q=75]' && img2pdf --pagesize A4 -o $work/vips300.pdf $work/thumbs300/*.jpg"
  ls -l "$work"/all300.pdf "$work"/vips300.pdf | tee "$results/pages300-files.txt"
}
pages_print

# The decode floor: djpeg alone, with the fast integer IDCT the export uses,
# at the DCT reduction the export picks for each photograph (the largest of
# 1/2, 1/4, 1/8 that still covers the size the photograph is drawn at), once
# one file after another and once on every core. Drawn sizes: about 310 px
# across in a cell of the contact sheet above, and the printable part of an
# A4 page at 150 dpi (10 mm margins) for one per page.
scales() {  # BOX_W BOX_H FILE... -> "DENOMINATOR FILE" lines
  local bw=$1 bh=$2; shift 2
  for f in "$@"; do
    identify -format '%w %h\n' "$f[0]" | awk -v bw="$bw" -v bh="$bh" -v f="$f" '{
      s = bw / $1; if (bh / $2 < s) s = bh / $2; if (s > 1) s = 1
      dw = $1 * s; dh = $2 * s; d = 1
      for (n = 2; n <= 8; n *= 2) {
        if (int(($1 + n - 1) / n) >= dw && int(($2 + n - 1) / n) >= dh) d = n; else break
      }
      print d, f }'
  done
}
scales 310 310 "${top20[@]}" >"$results/scales-sheet.txt"
scales 1122 1636 "$photos"/*.jpg >"$results/scales-pages.txt"
for set in sheet pages; do
  echo "DCT reductions ($set): $(cut -d' ' -f1 "$results/scales-$set.txt" | sort -n | uniq -c | awk '{printf "%s x 1/%s  ", $1, $2}')"
done
floor='xargs -n2 sh -c '"'"'djpeg -dct fast -scale 1/$0 -outfile /dev/null "$1"'"'"
hyperfine --warmup 1 --runs 7 --export-json "$results/floor.json" \
  -n djpeg-sheet-serial "$floor < $results/scales-sheet.txt" \
  -n djpeg-sheet-cores "xargs -P $cores -n2 sh -c 'djpeg -dct fast -scale 1/\$0 -outfile /dev/null \"\$1\"' < $results/scales-sheet.txt" \
  -n djpeg-pages-serial "$floor < $results/scales-pages.txt" \
  -n djpeg-pages-cores "xargs -P $cores -n2 sh -c 'djpeg -dct fast -scale 1/\$0 -outfile /dev/null \"\$1\"' < $results/scales-pages.txt"

# Peak memory: a 500-photograph contact-sheet PDF (25 pages; hard links to
# the corpus, several names per photograph) against the 20-photograph one.
mem=$corpus/mem500
rm -rf "$mem"
mkdir -p "$mem"
all=("$photos"/*.jpg)
for i in $(seq 0 499); do
  src=${all[$((i % ${#all[@]}))]}
  dst=$(printf '%s/%03d-%s' "$mem" "$i" "$(basename "$src")")
  ln "$src" "$dst" 2>/dev/null || cp "$src" "$dst"
done
peak() {  # OUT INPUT -> peak resident set in kB
  /usr/bin/time -f %M -o "$work/peak" "$sc" --export "$1" --dpi 300 "${sheet[@]}" "$2"
  cat "$work/peak"
}
peak "$work/mem20.pdf" "$work/top20" >/dev/null  # warm the page cache
kb20=$(peak "$work/mem20.pdf" "$work/top20")
kb500=$(peak "$work/mem500.pdf" "$mem")
pdfinfo "$work/mem500.pdf" | grep Pages
printf 'peak_kb_20\t%s\npeak_kb_500\t%s\n' "$kb20" "$kb500" | tee "$results/memory.tsv"
rm -rf "$mem"

# Summary: medians (s) and the ratios that matter.
med() { jq -r --arg n "$2" '.results[] | select(.command == $n) | .median' "$results/$1.json"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
{
  echo "== medians (s)"
  for f in sheet-pdf sheet-png pages pages300 floor; do
    jq -r '.results[] | "\(.command)\t\(.median)"' "$results/$f.json" | awk -F'\t' -v f="$f" '{ printf "%-10s %-24s %.3f\n", f, $1, $2 }'
  done
  echo "== ratios"
  echo "sheet pdf: sheetcrafter / libvips(jpg+img2pdf)  $(ratio "$(med sheet-pdf sheetcrafter-pdf)" "$(med sheet-pdf libvips-jpg+img2pdf)")"
  echo "sheet pdf: sheetcrafter / libvips(png+img2pdf)  $(ratio "$(med sheet-pdf sheetcrafter-pdf)" "$(med sheet-pdf libvips-png+img2pdf)")"
  echo "sheet pdf: sheetcrafter / montage               $(ratio "$(med sheet-pdf sheetcrafter-pdf)" "$(med sheet-pdf montage+img2pdf)")"
  echo "sheet png: sheetcrafter / libvips               $(ratio "$(med sheet-png sheetcrafter-png)" "$(med sheet-png libvips-png)")"
  echo "sheet png: sheetcrafter / montage               $(ratio "$(med sheet-png sheetcrafter-png)" "$(med sheet-png montage-png)")"
  echo "one per page: sheetcrafter / vipsthumbnail      $(ratio "$(med pages sheetcrafter-pdf)" "$(med pages vipsthumbnail+img2pdf)")"
  echo "one per page 300 dpi: ours / vipsthumbnail      $(ratio "$(med pages300 sheetcrafter-pdf)" "$(med pages300 vipsthumbnail+img2pdf)")"
  echo "sheet pdf: sheetcrafter / djpeg floor (cores)   $(ratio "$(med sheet-pdf sheetcrafter-pdf)" "$(med floor djpeg-sheet-cores)")"
  echo "one per page: sheetcrafter / djpeg floor (cores) $(ratio "$(med pages sheetcrafter-pdf)" "$(med floor djpeg-pages-cores)")"
  echo "peak memory 500 / 20 photos: $kb500 kB / $kb20 kB = $(ratio "$kb500" "$kb20")"
  echo "load at end:$(uptime | sed 's/.*load average://')"
} | tee "$results/summary.txt"
