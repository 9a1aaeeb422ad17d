#!/usr/bin/env bash
# Runs a libFuzzer campaign over every reader of outside input (records, maps, configurations,
# scenarios): builds the harnesses with clang, address and undefined-behaviour sanitizers, then
# runs each for the given number of executions, from the seed corpus in fuzz/corpus.
# Usage: scripts/fuzz-campaign.sh [executions per reader, default 10000000] [parallel readers,
# default 2]. Findings go to build/fuzz/crashes/<reader>/; copy a case to fuzz/crashes/<reader>/
# to keep it replayed by the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10000000}"
parallel="${2:-2}"
./scripts/setup.sh fuzz

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVELTRA_FUZZ=ON -DVELTRA_BUILD_TESTS=OFF -DVELTRA_BUILD_BENCH=OFF \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
harnesses=(record_reader map_reader config_reader scenario_reader)
cmake --build "$build" -j "$(nproc)" --target "${harnesses[@]/#/fuzz_}"

run_one() {
    local h="$1"
    mkdir -p "$build/work/$h" "$build/crashes/$h"
    # Leaks are not what this campaign looks for, and the readers cache nothing per input.
    ASAN_OPTIONS=detect_leaks=0 \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/fuzz/ubsan.supp" \
        "$build/fuzz/fuzz_$h" -runs="$runs" -max_len=4096 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$h/" \
        "$build/work/$h" "fuzz/corpus/$h" >"$build/$h.log" 2>&1 || true
}

for h in "${harnesses[@]}"; do
    run_one "$h" &
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 5; done
done
wait

echo "reader            executions   findings  (logs in $build/<reader>.log)"
for h in "${harnesses[@]}"; do
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$h.log" | grep -o '[0-9]*$' || echo "?")
    findings=$(find "$build/crashes/$h" -type f | wc -l)
    printf '%-16s %12s %10s\n' "$h" "${execs:-?}" "$findings"
done
