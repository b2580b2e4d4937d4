#!/usr/bin/env bash
# Builds ZUNA-ORVEL and runs every test (under a virtual display, since some tests draw or open windows).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZUNA_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"

cd "$build"
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure --parallel "$(nproc)"

# AddressSanitizer pass of the preset code, with its two fuzz targets for a bounded time (a clang build of its own).
"$root/scripts/test-asan.sh"

# Every unit suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the tests that run threads against
# each other under ThreadSanitizer; each a build of its own that compiles only what it runs.
"$root/scripts/sanitize.sh" address
"$root/scripts/sanitize.sh" thread
