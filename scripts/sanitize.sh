#!/usr/bin/env bash
# Builds and runs tests under sanitizers, each kind in a build of its own that compiles only what it runs:
#   scripts/sanitize.sh address   every unit suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/sanitize.sh thread    the tests that run threads against each other, under ThreadSanitizer
# The framework is compiled again with the sanitizer, so its code is checked as well.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

case "${1:-}" in
    address)
        sanitizers="address,undefined"
        build="${ZUNA_SANITIZE_ADDRESS_DIR:-$root/build-sanitize-address}"
        target=unit_tests
        label=unit
        ;;
    thread)
        sanitizers="thread"
        build="${ZUNA_SANITIZE_THREAD_DIR:-$root/build-sanitize-thread}"
        target=thread_tests
        label=threads
        ;;
    *)
        echo "usage: $0 address|thread" >&2
        exit 2
        ;;
esac

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUNA_SANITIZE="$sanitizers" \
    -DZUNA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "$target"

suppressions="$root/tests/sanitizers"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp"

cd "$build"
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure --parallel "$(nproc)" -L "^$label\$"
