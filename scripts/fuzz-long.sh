#!/usr/bin/env bash
# fuzz-long.sh: the nightly run of the fuzz targets. Builds them as fuzz.sh
# does, runs each one for an hour (FUZZ_SECONDS to change that) from the seed
# corpus plus what earlier nightly runs found (kept in FUZZ_CORPUS_DIR), and
# reports per target the executions, the rate, the corpus size and the
# findings. The inputs that broke a target stay under the build folder.
#
#   FUZZ_SECONDS     run time of each target (default 3600)
#   FUZZ_BUILD_DIR   build folder (default build-fuzz)
#   FUZZ_CORPUS_DIR  corpus kept between runs (default build-fuzz/corpus-long)
#   FUZZ_JOBS        targets run side by side (default: all)
#   SC_JOBS          build jobs (default: every core)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz-long.sh: clang++ is not installed; nothing run" >&2
  exit 2
fi

dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-3600}
corpus=${FUZZ_CORPUS_DIR:-$dir/corpus-long}
targets=(datafile project)

if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSC_BUILD_FUZZ=ON -DSC_BUILD_TESTS=OFF -DSC_BUILD_BENCH=OFF -DSC_SANITIZE=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi
cmake --build "$dir" -j "${SC_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
touch "$logs/start"  # findings are the crash files newer than this
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t"
  cp -n fuzz/corpus/"$t"/* "$corpus/$t"/ 2>/dev/null || true
  # Keep going after a finding so that one bug does not end the night;
  # every finding is written out under its own name.
  "$dir/fuzz/fuzz_$t" "$corpus/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -print_final_stats=1 -artifact_prefix="$dir/crash-$t-" \
    >"$logs/$t.log" 2>&1 &
  pids+=($!)
  if [ -n "${FUZZ_JOBS:-}" ] && [ "${#pids[@]}" -ge "$FUZZ_JOBS" ]; then
    wait "${pids[0]}" || true
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || true; done

status=0
for t in "${targets[@]}"; do
  log="$logs/$t.log"
  # With -fork the last progress line carries the totals.
  runs=$(grep -o 'exec/s\|#[0-9]*' "$log" | grep '^#' | tail -1 | tr -d '#')
  runs=${runs:-$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)}
  units=$(ls "$corpus/$t" | wc -l)
  new=$(find "$dir" -maxdepth 1 -name "crash-$t-*" -newer "$logs/start" | sort)
  findings=$(printf '%s' "$new" | grep -c . || true)
  echo "fuzz_$t: ${runs:-?} executions in ${seconds} s, corpus ${units} inputs, findings ${findings}"
  if [ "$findings" -gt 0 ]; then
    status=1
    printf '%s\n' "$new" >&2
    grep -m 5 -A 20 'ERROR:\|runtime error' "$log" >&2 || true
  fi
done
exit $status
