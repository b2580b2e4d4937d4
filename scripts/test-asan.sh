#!/usr/bin/env bash
# The AddressSanitizer pass: a clang build, instrumented throughout, of the preset tests and the two libFuzzer
# targets (state blocks and preset files). Runs the preset tests, then each fuzzer for a bounded time.
# (The preset tests also run in scripts/sanitize.sh address, with every other unit suite; this pass is for the fuzzers,
# which need clang.)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZUNA_ASAN_BUILD_DIR:-$root/build-asan}"
fuzz_seconds="${ZUNA_FUZZ_SECONDS:-25}"

"$root/scripts/setup.sh"

flags="-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer -g"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZUNA_BUILD_BENCH=OFF -DZUNA_BUILD_FUZZ=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target preset_tests state_fuzzer preset_file_fuzzer

# Leak reports are left to the framework's own leak detector; this pass is about reads and writes of freed memory.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
xvfb-run -a -s "-screen 0 1920x1200x24" "$build/tests/preset_tests"

for fuzzer in state preset_file; do
    corpus="$build/fuzz-corpus/$fuzzer"
    mkdir -p "$corpus"
    echo "fuzzing $fuzzer for ${fuzz_seconds}s"
    "$build/tests/fuzz/${fuzzer}_fuzzer" -max_total_time="$fuzz_seconds" -max_len=262144 -rss_limit_mb=4096 \
        -print_final_stats=1 "$corpus" "$root/tests/fuzz/corpus/$fuzzer"
done
