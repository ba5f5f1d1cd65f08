#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: once
# as built for use, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/setup.sh
jobs=$(nproc)

./scripts/build.sh build -DSC_SANITIZE=OFF

# Every text of the sources has a finished German, Spanish and French
# translation in translations/ (a new text without them fails here).
./scripts/translations.sh check

# A private print scheduler with a PDF queue for the printing tests, stopped
# by its process id when this script ends, whether the tests pass or not.
cups_dir=$(mktemp -d /tmp/sc-cups-XXXXXX)
chmod 0755 "$cups_dir"
trap 'scripts/cups-server.sh stop "$cups_dir/cups"; rm -rf "$cups_dir"' EXIT
eval "$(scripts/cups-server.sh start "$cups_dir/cups")"
if [ -n "${SC_CUPS_SKIP:-}" ]; then
  echo "printing tests will be skipped: $SC_CUPS_SKIP" >&2
fi
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

# Fuzzing of the file readers (bounded in time), when the fuzz script exists.
if [ -x scripts/fuzz.sh ]; then
  ./scripts/fuzz.sh
fi

./scripts/build.sh build-asan -DSC_SANITIZE=ON -DSC_BUILD_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$jobs" --timeout 900)
