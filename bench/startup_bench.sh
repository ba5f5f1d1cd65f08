#!/usr/bin/env bash
# Times the program's start: --version, and a two-photograph export to PNG
# (no loadable module needed), to PDF (the PDF module loaded on first use)
# and to GIF (the ImageMagick module), side by side with an earlier build in
# one hyperfine run, with the load average before and after.
#
#   bench/startup_bench.sh BUILD_DIR [BEFORE_BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:?build folder}
before=${2:-}
photos=bench/corpus/photos
two=("$photos/Aqua.jpg" "$photos/Autumn.jpg")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "libraries at start: $(ldd "$build/sheetcrafter" | wc -l)${before:+ (before: $(ldd "$before/sheetcrafter" | wc -l))}"
cmds=()
for job in version png pdf gif; do
  for dir in ${before:+"$before"} "$build"; do
    tag=$([ "$dir" = "$build" ] && echo ours || echo before)
    case $job in
      version) cmds+=("$dir/sheetcrafter --version") ;;
      gif) cmds+=("$dir/sheetcrafter --quiet --export $work/$tag.gif ${two[0]}") ;;
      *) cmds+=("$dir/sheetcrafter --quiet --export $work/$tag.$job ${two[*]}") ;;
    esac
  done
done
uptime
hyperfine -N --warmup 3 --runs "${RUNS:-40}" --export-markdown "$work/table.md" "${cmds[@]}"
uptime
cat "$work/table.md"
