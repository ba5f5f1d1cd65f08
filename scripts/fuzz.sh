#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang (address and undefined-
# behaviour sanitizers on) in their own build folder and runs each one for a
# bounded time from the seed corpus in fuzz/corpus/. The targets run side by
# side; the script fails when one of them finds a crash, a hang or a leak.
#
#   FUZZ_SECONDS   run time of each target (default 55)
#   FUZZ_BUILD_DIR build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is not installed; fuzzing skipped"
  exit 0
fi

dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-55}
targets=(datafile project thumbpng)

if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSC_BUILD_FUZZ=ON -DSC_BUILD_TESTS=OFF -DSC_BUILD_BENCH=OFF -DSC_SANITIZE=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

pids=()
for t in "${targets[@]}"; do
  # The corpus grows in a scratch copy; the committed seeds stay small.
  mkdir -p "$work/$t"
  cp fuzz/corpus/"$t"/* "$work/$t"/
  "$dir/fuzz/fuzz_$t" "$work/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$dir/crash-$t-" \
    >"$work/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$t.log")
    echo "fuzz_$t: ${runs:-?} runs in ${seconds} s, ${rate:-?} per second, no crash"
  else
    status=1
    echo "fuzz_$t FAILED; the input that broke it is kept under $dir/crash-$t-*" >&2
    tail -n 60 "$work/$t.log" >&2
  fi
done
exit $status
