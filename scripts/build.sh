#!/usr/bin/env bash
# Configures and builds into build/ (or $ZUNA_BUILD_DIR); with target names, builds only those.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZUNA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
