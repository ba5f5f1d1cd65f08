#!/usr/bin/env bash
# translations.sh update: brings translations/sheetcrafter_{de,es,fr}.ts up to
#   date with the texts in src/ (new texts arrive unfinished, texts no longer
#   used are dropped).
# translations.sh check: fails when a text in src/ has no finished
#   translation in one of the languages, when a catalogue still lacks a text,
#   or when lupdate finds a text it cannot file under a context (such a text
#   would never be translated). The catalogues themselves are left alone: the
#   check works on scratch copies.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
languages=(de es fr)

run_lupdate() {  # ts files...
  "$lupdate" -no-obsolete -locations none -recursive src -ts "$@"
}

case "${1:-}" in
update)
  mkdir -p translations
  files=()
  for l in "${languages[@]}"; do files+=("translations/sheetcrafter_$l.ts"); done
  for f in "${files[@]}"; do
    [ -f "$f" ] || printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="%s"/>\n' \
      "$(basename "$f" .ts | sed 's/^sheetcrafter_//')" >"$f"
  done
  run_lupdate "${files[@]}"
  ;;
check)
  scratch=$(mktemp -d /tmp/sc-ts-XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  status=0
  for l in "${languages[@]}"; do
    f="translations/sheetcrafter_$l.ts"
    if [ ! -f "$f" ]; then
      echo "translations: $f is missing" >&2
      status=1
      continue
    fi
    cp "$f" "$scratch/"
    if ! log=$(run_lupdate "$scratch/$(basename "$f")" 2>&1); then
      echo "$log" >&2
      status=1
      continue
    fi
    if grep -E 'cannot be called without context|Discarding unconsumed' <<<"$log" >&2; then
      status=1
    fi
    python3 scripts/tscheck.py "$f" "$scratch/$(basename "$f")" || status=1
  done
  if [ $status -ne 0 ]; then
    echo "translations: run scripts/translations.sh update and translate the texts listed" >&2
  fi
  exit $status
  ;;
*)
  echo "usage: $0 update|check" >&2
  exit 2
  ;;
esac
