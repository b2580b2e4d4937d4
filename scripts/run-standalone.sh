#!/usr/bin/env bash
# Builds ZUNA-ORVEL and starts the standalone program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZUNA_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" ZunaOrvel_Standalone
exec "$build/ZunaOrvel_artefacts/Release/Standalone/ZUNA-ORVEL" "$@"
