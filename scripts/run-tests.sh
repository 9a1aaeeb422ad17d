#!/usr/bin/env bash
# Checks the formatting and the await rule, builds everything in release and runs every test;
# then builds the fuzz harnesses with clang (unoptimised, sanitizers on) and replays their seed
# corpus, so the clang build stays sound.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh fuzz
./scripts/check-format.sh
./scripts/check-await.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
ctest --preset release

harnesses=(record_reader map_reader config_reader scenario_reader)
build=build/fuzz-check
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER=clang++ \
    -DVELTRA_FUZZ=ON -DVELTRA_BUILD_TESTS=OFF -DVELTRA_BUILD_BENCH=OFF \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
cmake --build "$build" -j "$(nproc)" --target "${harnesses[@]/#/fuzz_}"
for h in "${harnesses[@]}"; do
    # -runs=0 runs every seed once and stops.
    ASAN_OPTIONS=detect_leaks=0 \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/fuzz/ubsan.supp" \
        "$build/fuzz/fuzz_$h" -runs=0 "fuzz/corpus/$h"
done
