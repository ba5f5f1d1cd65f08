#!/usr/bin/env bash
# Installs what is missing, builds, and runs Sheetcrafter with the given arguments.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/setup.sh
./scripts/build.sh build -DSC_SANITIZE=OFF >&2
exec ./build/sheetcrafter "$@"
