// Reactive values against plain std::function loops, with allocations counted in the timed loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/reactive/timers.h"

// Every allocation of the program goes through here and is counted.
namespace {
// Relaxed order is enough because only the total matters. Constant initialization makes the
// counter valid for allocations made by other static initializers.
std::atomic<size_t> g_allocations{0};

// A zero-size request still has to yield a non-null pointer, and malloc(0) may return null, so it
// asks for one byte. The count goes up before the attempt.
void* CountedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment: 20 bytes at 16 become (20 +
    // 15) / 16 * 16 = 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

// Replacing the global operators also catches what std::vector and std::function allocate. The
// nothrow forms need no replacement, as the default ones call these.
void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
// free takes back memory from malloc and aligned_alloc alike, so all the delete forms below share
// one body.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {
using namespace Engine;

// Counts allocations made while it lives and reports them per iteration.
class AllocationProbe {
public:
    // Create the probe after all setup and let its scope end right after the loop, otherwise
    // subscribing and teardown are counted as well.
    explicit AllocationProbe(benchmark::State& state)
        : _state(state), _start(g_allocations.load(std::memory_order_relaxed)) {}
    ~AllocationProbe() {
        // Read first, since adding an entry to counters can itself allocate.
        const size_t made = g_allocations.load(std::memory_order_relaxed) - _start;
        _state.counters["allocs_per_iter"] =
            static_cast<double>(made) /
            static_cast<double>(std::max<int64_t>(_state.iterations(), 1));
    }

private:
    benchmark::State& _state;
    size_t _start;
};

void BM_SignalExecute(benchmark::State& state) {
    Signal<int> signal;
    int64_t sink = 0;
    // Declared after signal and sink, so it is destroyed before both, while what the subscriptions
    // refer to still exists.
    SubscriptionBag bag;
    for (int64_t i = 0; i < state.range(0); ++i) {
        signal.Subscribe([&sink](int v) { sink += v; }).AddTo(bag);
    }
    int value = 0;
    {
        AllocationProbe probe(state);
        for (auto _ : state) {
            signal.Execute(++value);
        }
    }
    // The callbacks' sum has to count as used, or the compiler could drop the work.
    benchmark::DoNotOptimize(sink);
}

void BM_FunctionLoopBaseline(benchmark::State& state) {
    std::vector<std::function<void(int)>> callbacks;
    int64_t sink = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        callbacks.emplace_back([&sink](int v) { sink += v; });
    }
    int value = 0;
    {
        AllocationProbe probe(state);
        for (auto _ : state) {
            ++value;
            for (auto& callback : callbacks) {
                callback(value);
            }
            // Makes the compiler treat memory as read here, so writes to sink are not held back
            // across iterations.
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(sink);
}

void BM_ObservableValueSet(benchmark::State& state) {
    ObservableValue<int> cell(0);
    int64_t sink = 0;
    SubscriptionBag bag;
    for (int64_t i = 0; i < state.range(0); ++i) {
        cell.Subscribe([&sink](int v) { sink += v; }).AddTo(bag);
    }
    int value = 0;
    {
        AllocationProbe probe(state);
        for (auto _ : state) {
            // value starts at 1 against a cell holding 0 and keeps rising, so every set brings a
            // different value and none can be skipped as unchanged.
            cell = ++value;
        }
    }
    benchmark::DoNotOptimize(sink);
}

// A plain cell: compare, store, call every callback.
void BM_ValueSetBaseline(benchmark::State& state) {
    std::vector<std::function<void(const int&)>> callbacks;
    int64_t sink = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        callbacks.emplace_back([&sink](int v) { sink += v; });
    }
    int stored = 0;
    int value = 0;
    {
        AllocationProbe probe(state);
        for (auto _ : state) {
            ++value;
            // value always differs from stored here; hiding it from the optimizer keeps the
            // comparison below in the measured work.
            benchmark::DoNotOptimize(value);
            if (value != stored) {
                stored = value;
                for (auto& callback : callbacks) {
                    callback(stored);
                }
            }
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(sink);
}

// Frames with per-frame streams, waiting timers and a delayed stream, against empty frames.
void BM_FramesWithTimers(benchmark::State& state) {
    Runtime runtime;
    SubscriptionBag bag;
    int64_t sink = 0;
    ObservableValue<int64_t> frame(0);
    const bool withTimers = state.range(0) != 0;
    if (withTimers) {
        // Ten rounds make 30 subscriptions: ten per-frame streams, ten timers on the default time
        // source and ten on the unscaled one.
        for (int i = 0; i < 10; ++i) {
            EveryFrame().Subscribe([&sink](int64_t f) { sink += f; }).AddTo(bag);
            Timer(1e9).Subscribe([&sink](Unit) { ++sink; }).AddTo(bag);
            Timer(1e9, TimeSource::Unscaled).Subscribe([&sink](Unit) { ++sink; }).AddTo(bag);
        }
        // Copies each frame number into an observable, which feeds the delay below with a changed
        // value every frame.
        EveryFrame().Subscribe([&frame](int64_t f) { frame = f; }).AddTo(bag);
        Delay(frame.AsObservable(), 0.5).Subscribe([&sink](int64_t f) { sink += f; }).AddTo(bag);
        runtime.RunFrames(120);  // the delay's buffer reaches its working size
    }
    {
        AllocationProbe probe(state);
        for (auto _ : state) {
            runtime.Step();
        }
    }
    benchmark::DoNotOptimize(sink);
}

BENCHMARK(BM_SignalExecute)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_FunctionLoopBaseline)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_ObservableValueSet)->Arg(10);
BENCHMARK(BM_ValueSetBaseline)->Arg(10);
// Arg 0 measures empty frames, Arg 1 the same Step with the streams and timers subscribed.
BENCHMARK(BM_FramesWithTimers)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
