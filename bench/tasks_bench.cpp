// Cost of awaiting already-completed tasks, against plain function calls.
#include <benchmark/benchmark.h>

#include "counting_allocator.h"
#include "engine/core/runtime.h"
#include "engine/tasks/task.h"

namespace {
using namespace Engine;

// Sums the same 100,000 values through awaited coroutines and through plain calls, and reports
// both as items per second so that the rates compare directly.
constexpr int kTasks = 100000;

// Without noinline the compiler could fold the baseline loop into a formula, leaving no calls to
// time.
[[gnu::noinline]] long PlainValue(long i) {
    return i;
}

[[gnu::noinline]] Task<long> CompletedValue(long i) {
    co_return i;
}

Task<long> AwaitAll() {
    long total = 0;
    for (long i = 0; i < kTasks; ++i) {
        total += co_await CompletedValue(i);
    }
    co_return total;
}

void BM_Baseline_PlainCalls(benchmark::State& state) {
    for (auto _ : state) {
        long total = 0;
        for (long i = 0; i < kTasks; ++i) {
            total += PlainValue(i);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_Baseline_PlainCalls)->Unit(benchmark::kMicrosecond);

void BM_AwaitCompletedTasks(benchmark::State& state) {
    Runtime runtime;
    // Created after the runtime, so the runtime's construction comes before the counter exists.
    Bench::AllocationCounter allocations;
    for (auto _ : state) {
        Task<long> task = AwaitAll();
        // The result is read without stepping the runtime, so the whole chain must finish inside
        // the AwaitAll call.
        benchmark::DoNotOptimize(task.Result());
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
    allocations.Report(state, kTasks);
}
BENCHMARK(BM_AwaitCompletedTasks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
