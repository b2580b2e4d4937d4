#!/usr/bin/env bash
# The AddressSanitizer pass: a clang build, instrumented throughout (with UndefinedBehaviorSanitizer too), of the
# preset tests and the three libFuzzer targets (state blocks, preset files and typed value texts). Runs the preset
# tests, writes the seed corpora from the plug-in's own writers, then fuzzes each target with several workers for a
# bounded time.
# (The preset tests also run in scripts/sanitize.sh address, with every other unit suite; this pass is for the fuzzers,
# which need clang.)
# ZUNA_FUZZ_SECONDS: how long each target is fuzzed (60 by default); ZUNA_FUZZ_WORKERS: parallel workers (4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZUNA_ASAN_BUILD_DIR:-$root/build-asan}"
fuzz_seconds="${ZUNA_FUZZ_SECONDS:-60}"
fuzz_workers="${ZUNA_FUZZ_WORKERS:-4}"

"$root/scripts/setup.sh"

flags="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -g"
linked="-fsanitize=address,undefined"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZUNA_BUILD_BENCH=OFF -DZUNA_BUILD_FUZZ=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$linked" -DCMAKE_SHARED_LINKER_FLAGS="$linked" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target preset_tests state_fuzzer preset_file_fuzzer value_text_fuzzer fuzz_seeds

# Leak reports are left to the framework's own leak detector; this pass is about reads and writes of freed memory.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:abort_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"
xvfb-run -a -s "-screen 0 1920x1200x24" "$build/tests/preset_tests"

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
"$build/tests/fuzz/fuzz_seeds" "$seeds/state" "$seeds/preset_file" "$seeds/value_text"

for fuzzer in state preset_file value_text; do
    corpus="$build/fuzz-corpus/$fuzzer"
    artifacts="$build/fuzz-artifacts/$fuzzer"
    mkdir -p "$corpus" "$artifacts"
    dict=()
    [ "$fuzzer" = value_text ] || dict=(-dict="$root/tests/fuzz/xml.dict")
    echo "fuzzing $fuzzer for ${fuzz_seconds}s with $fuzz_workers workers"
    # Fork mode: the workers share one corpus; the first crash or hang (an input taking over 10 s) ends the run
    # with an error and leaves the input in the artifacts folder.
    "$build/tests/fuzz/${fuzzer}_fuzzer" -fork="$fuzz_workers" -max_total_time="$fuzz_seconds" \
        -max_len=262144 -rss_limit_mb=4096 -timeout=10 "${dict[@]}" \
        -artifact_prefix="$artifacts/" -print_final_stats=1 \
        "$corpus" "$root/tests/fuzz/corpus/$fuzzer" "$seeds/$fuzzer"
done
