#!/usr/bin/env bash
# build.sh DIR [CMAKE OPTIONS...]: configures DIR once, then builds it.
# SC_JOBS caps the parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
  launcher=()
  # ccache shares object files between build folders and work trees.
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@"
fi
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake --build "$dir" -j "${SC_JOBS:-$(nproc)}"
