// Counts heap allocations made while a benchmark runs: replaces the global operator new.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace Bench {
inline uint64_t g_allocations = 0;

// Counts what the timed loop allocates; Report() turns it into per-iteration counters.
class AllocationCounter {
public:
    AllocationCounter() : _start(g_allocations) {}
    void Report(benchmark::State& state, double perItem = 1.0) const {
        const double n = static_cast<double>(g_allocations - _start);
        const double iterations = static_cast<double>(state.iterations());
        state.counters["allocs_per_iter"] = n / iterations;
        state.counters["allocs_per_item"] = n / (iterations * perItem);
    }

private:
    uint64_t _start;
};
}  // namespace Bench

// One definition per benchmark program: each program includes this header from one file.
// GCC 12 misreads malloc/free inside a replaced operator new/delete as a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++Bench::g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
