#!/usr/bin/env bash
# Times the headless export on real photographs against other tools, side
# by side with hyperfine, and measures its peak memory over job lengths.
#
#   bench/export_bench.sh [BUILD_DIR [BEFORE_BUILD_DIR]]    (default: build)
#
# With BEFORE_BUILD_DIR (a build of an earlier version) every job runs that
# program too, so before/after ratios come from the same runs and load.
# The export section of docs/benchmarks.md is written from the results
# (bench/corpus/results/export-section.md); other sections stay.
# SC_BENCH_RUNS (default 7) and SC_BENCH_SERIES (default "20 100 250 500")
# shorten a trial run.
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
before=${2:-}
if [ -n "$before" ]; then
  case "$before" in /*) old="$before/sheetcrafter" ;; *) old="$PWD/$before/sheetcrafter" ;; esac
  [ -x "$old" ] || { echo "no $old" >&2; exit 1; }
fi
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
cores=$(nproc)
load_start=$(uptime | sed 's/.*load average: //')
echo "corpus: $count photographs, $(du -sh "$photos" | cut -f1)"
echo "machine: $cores cores; load at start: $load_start"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$corpus/results
rm -rf "$results"
mkdir -p "$results"

# The libvips comparison is a small C program built here, not by CMake.
vsheet=$work/vips_sheet
cc -O2 -Wall -Wextra -o "$vsheet" bench/vips_sheet.c $(pkg-config --cflags --libs vips)
export VIPS_WARNING=0  # the wallpapers' EXIF resolution units make libvips chatty

# The 20 largest photographs (by pixel count), as a list and a folder. The
# pixel counts of large pictures come in exponent notation: sort -g.
mkdir -p "$work/top20"
for f in "$photos"/*.jpg; do printf '%s\t%s\n' "$(identify -format '%[fx:w*h]' "$f[0]" 2>/dev/null)" "$f"; done |
  sort -gr | head -20 | cut -f2 | while read -r f; do ln -s "$PWD/$f" "$work/top20/"; done
top20=("$work"/top20/*.jpg)

# Runs one hyperfine comparison: NAME, then pairs of label and command; our
# program (and the earlier build, when given) come first.
runs=${SC_BENCH_RUNS:-7}
series=(${SC_BENCH_SERIES:-20 100 250 500})
compare() {
  local name=$1 runs=$2; shift 2
  [ "$runs" -le "${SC_BENCH_RUNS:-$runs}" ] || runs=$SC_BENCH_RUNS
  local args=()
  while [ $# -gt 0 ]; do args+=(-n "$1" "$2"); shift 2; done
  hyperfine --warmup 1 --runs "$runs" --export-json "$results/$name.json" "${args[@]}"
}
ours() {  # LABEL ARGS -> label/command pairs for ours and the earlier build
  local label=$1; shift
  printf '%s\0%s\0' "$label" "$sc $*"
  [ -z "$before" ] || printf '%s\0%s\0' "$label-before" "$old $*"
}

# A 4 x 5 contact sheet with file-name captions on A4 at 300 dpi
# (2480 x 3508 pixels).
sheet=(--set Columns=4 --set Rows=5 --quiet)
# libvips: same page, 10 mm margin (118 px), captions; cells made on all cores.
vips=(4 5 2480 3508 118 --captions)
mapfile -d '' -t o < <(ours sheetcrafter-pdf --export "$work/sheet.pdf" --dpi 300 "${sheet[*]}" "$work/top20")
compare sheet-pdf 7 "${o[@]}" \
  libvips-jpg+img2pdf "$vsheet '$work/vips.jpg[Q=75]' ${vips[*]} ${top20[*]} && img2pdf --pagesize A4 -o $work/vips-jpg.pdf $work/vips.jpg"
mapfile -d '' -t o < <(ours sheetcrafter-png --export "$work/sheet.png" --image-size 2480x3508 --image-dpi 300 "${sheet[*]}" "$work/top20")
compare sheet-png 7 "${o[@]}" \
  libvips-png "$vsheet $work/vips.png ${vips[*]} ${top20[*]}"
ls -l "$work"/sheet.pdf "$work"/vips-jpg.pdf "$work"/sheet.png "$work"/vips.png | tee "$results/sheet-files.txt"

# One photograph per page for the whole corpus, A4 at 300 dpi with 10 mm
# margins: 2244 x 3272 pixels inside them. libvips: vipsthumbnail to that box
# in one process per core, then img2pdf.
mkdir -p "$work/thumbs"
margins=(--set MarginUnit=2 --set MarginL=1 --set MarginT=1 --set MarginR=1 --set MarginB=1)
mapfile -d '' -t o < <(ours sheetcrafter-pdf --export "$work/all.pdf" --set PageMode=0 "${margins[*]}" --dpi 300 --quiet "$photos")
compare pages 5 "${o[@]}" \
  vipsthumbnail+img2pdf "rm -f $work/thumbs/*; printf '%s\\0' $photos/*.jpg | xargs -0 -P $cores -n 4 vipsthumbnail --size 2244x3272 -o '$work/thumbs/%s.jpg[Q=75]' && img2pdf --pagesize A4 -o $work/vips.pdf $work/thumbs/*.jpg"
ls -l "$work"/all.pdf "$work"/vips.pdf | tee "$results/pages-files.txt"

# The decode floor: djpeg alone, with the fast integer IDCT the export uses,
# at the DCT reduction the export picks for each photograph (the largest of
# 1/2, 1/4, 1/8 that still covers the size the photograph is drawn at), on
# every core. Drawn sizes: about 310 px across in a cell of the contact sheet
# above, and the printable part of an A4 page at 300 dpi for one per page.
scales() {  # BOX_W BOX_H FILE... -> "DENOMINATOR FILE" lines
  local bw=$1 bh=$2; shift 2
  for f in "$@"; do
    identify -format '%w %h\n' "$f[0]" 2>/dev/null | awk -v bw="$bw" -v bh="$bh" -v f="$f" '{
      s = bw / $1; if (bh / $2 < s) s = bh / $2; if (s > 1) s = 1
      dw = $1 * s; dh = $2 * s; d = 1
      for (n = 2; n <= 8; n *= 2) {
        if (int(($1 + n - 1) / n) >= dw && int(($2 + n - 1) / n) >= dh) d = n; else break
      }
      print d, f }'
  done
}
scales 310 310 "${top20[@]}" >"$results/scales-sheet.txt"
scales 2244 3272 "$photos"/*.jpg >"$results/scales-pages.txt"
for set in sheet pages; do
  echo "$set $(cut -d' ' -f1 "$results/scales-$set.txt" | sort -n | uniq -c | awk '{printf "%s%s × 1/%s", (NR > 1 ? ", " : ""), $1, $2}')"
done | tee "$results/scales.txt"
cored="xargs -P $cores -n2 sh -c 'djpeg -dct fast -scale 1/\$0 -outfile /dev/null \"\$1\"'"
compare floor 7 \
  djpeg-sheet-cores "$cored < $results/scales-sheet.txt" \
  djpeg-pages-cores "$cored < $results/scales-pages.txt"

# Peak memory over job lengths: contact sheets of 20, 100, 250 and 500
# photographs (the corpus over and over, hard links under other names; 500
# make 25 pages), to PDF and to PNG pages, and the 20 largest alone.
peak() {  # PROGRAM KIND INPUT -> peak resident set in kB
  local out=$work/mem.pdf args=(--dpi 300)
  if [ "$2" = png ]; then
    rm -rf "$work/mempng"; mkdir -p "$work/mempng"
    out=$work/mempng/page.png args=(--image-size 2480x3508 --image-dpi 300)
  fi
  /usr/bin/time -f %M -o "$work/peak" "$1" --export "$out" "${args[@]}" "${sheet[@]}" "$3"
  cat "$work/peak"
}
all=("$photos"/*.jpg)
for n in "${series[@]}"; do
  mkdir -p "$work/mem$n"
  for i in $(seq 0 $((n - 1))); do
    src=${all[$((i % ${#all[@]}))]}
    dst=$(printf '%s/%03d-%s' "$work/mem$n" "$i" "$(basename "$src")")
    ln "$src" "$dst" 2>/dev/null || cp "$src" "$dst"
  done
done
peak "$sc" pdf "$work/mem20" >/dev/null  # warm the page cache
programs=(ours)
[ -z "$before" ] || programs+=(before)
: >"$results/memory.tsv"
for prog in "${programs[@]}"; do
  bin=$sc; [ "$prog" = ours ] || bin=$old
  for kind in pdf png; do
    for set in top20 $(printf 'mem%s ' "${series[@]}"); do
      # The larger of two runs: the peak is the worst moment of a job.
      a=$(peak "$bin" "$kind" "$work/$set"); b=$(peak "$bin" "$kind" "$work/$set")
      printf '%s\t%s\t%s\t%s\n' "$prog" "$kind" "$set" "$((a > b ? a : b))" | tee -a "$results/memory.tsv"
    done
  done
done
load_end=$(uptime | sed 's/.*load average: //')

# Summary: medians (s), ratios and the memory table, as text and as the
# export section of docs/benchmarks.md.
med() { jq -r --arg n "$2" '.results[] | select(.command == $n) | .median' "$results/$1.json"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
sec() { awk -v a="$1" 'BEGIN { printf "%.3f s", a }'; }
kb() { awk -F'\t' -v p="$1" -v k="$2" -v s="$3" '$1 == p && $2 == k && $3 == s { print $4 }' "$results/memory.tsv"; }
mb() { awk -v a="$1" 'BEGIN { printf "%.0f MB", a / 1024 }'; }
row() {  # JOB-TITLE RESULTS OURS-LABEL REF-LABEL FLOOR-LABEL
  local t o r f b
  o=$(med "$2" "$3"); r=$(med "$2" "$4"); f=$(med floor "$5")
  b=$([ -n "$before" ] && med "$2" "$3-before" || true)
  printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$1" \
    "$([ -n "$b" ] && sec "$b" || echo –)" "$(sec "$o")" "$(sec "$r")" "$(sec "$f")" \
    "$(ratio "$o" "$r")" "$(ratio "$o" "$f")" "$([ -n "$b" ] && ratio "$o" "$b" || echo –)"
}
{
  echo "## Export against other tools (\`bench/export_bench.sh build-bench${before:+ $before}\`)"
  echo
  echo "Measured $(date -u '+%-d %B %Y, %H:%M UTC'), Release build, $cores cores, shared with"
  echo "other developers' builds: load average $load_start at the start and"
  echo "$load_end at the end, so differences under about 10 % are noise. Every job"
  echo "ran side by side in one hyperfine run (median of 7 runs, 5 for one per page,"
  echo "one warm-up)."
  echo
  echo "Corpus: the $count JPEG wallpapers of the Debian packages lomiri-wallpapers,"
  echo "mate-backgrounds and plasma-workspace-wallpapers ($(du -sh "$photos" | cut -f1); 1.3 to 14.7"
  echo "megapixels, most 2560 × 1600; 8 progressive). Contact sheet: the 20 largest"
  echo "as 4 × 5 cells with file-name captions on A4 at 300 dpi (2480 × 3508 px);"
  echo "libvips is \`bench/vips_sheet.c\` (cells by \`vips_thumbnail\` on every core,"
  echo "a grid join, JPEG Q 75 + \`img2pdf\` for the PDF). One per page: every"
  echo "photograph on its own A4 page at 300 dpi; libvips is \`vipsthumbnail --size"
  echo "2244x3272\` on every core + \`img2pdf\`. Floor: \`djpeg -dct fast -scale 1/N\`"
  echo "on every core at the reduction we pick ($(paste -sd';' "$results/scales.txt" | sed 's/;/; /g'))."
  echo
  echo "| Job | before | ours | libvips | djpeg floor | ours / libvips | ours / floor | ours / before |"
  echo "|---|---|---|---|---|---|---|---|"
  row "Sheet → PDF" sheet-pdf sheetcrafter-pdf libvips-jpg+img2pdf djpeg-sheet-cores
  row "Sheet → PNG" sheet-png sheetcrafter-png libvips-png djpeg-sheet-cores
  row "One per page → PDF ($count pages)" pages sheetcrafter-pdf vipsthumbnail+img2pdf djpeg-pages-cores
  echo
  echo "Output sizes (bytes): $(awk '{printf "%s %s; ", $9, $5}' "$results/sheet-files.txt" "$results/pages-files.txt" | sed "s|$work/||g")"
  echo
  echo "Peak resident memory (\`/usr/bin/time -f %M\`, the larger of two runs) of"
  echo "4 × 5 contact sheets at 300 dpi over job lengths; \"20 largest\" is the"
  echo "sheet above, the others are the corpus over and over (500 = 25 pages):"
  echo
  for prog in "${programs[@]}"; do
    echo "| $prog | 20 largest | 20 | 100 | 250 | 500 | 500 / 20 | 500 / 20 largest |"
    echo "|---|---|---|---|---|---|---|---|"
    for kind in pdf png; do
      printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$(echo "$kind" | tr a-z A-Z)" \
        "$(mb "$(kb "$prog" "$kind" top20)")" "$(mb "$(kb "$prog" "$kind" mem20)")" \
        "$(mb "$(kb "$prog" "$kind" mem100)")" "$(mb "$(kb "$prog" "$kind" mem250)")" \
        "$(mb "$(kb "$prog" "$kind" mem500)")" \
        "$(ratio "$(kb "$prog" "$kind" mem500)" "$(kb "$prog" "$kind" mem20)")" \
        "$(ratio "$(kb "$prog" "$kind" mem500)" "$(kb "$prog" "$kind" top20)")"
    done
    echo
  done
} >"$results/export-section.md"
cat "$results/export-section.md"

# The export section of docs/benchmarks.md is replaced; the others stay.
doc=docs/benchmarks.md
awk -v section="$results/export-section.md" '
  /^## Export against other tools/ { while ((getline l < section) > 0) print l; skip = 1; next }
  skip && /^## / { skip = 0 }
  !skip { print }' "$doc" >"$work/doc.md"
grep -q '^## Export against other tools' "$doc" || cat "$results/export-section.md" >>"$work/doc.md"
cp "$work/doc.md" "$doc"
echo "wrote the export section of $doc"
