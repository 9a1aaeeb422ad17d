// Frame and timer streams on the player loop; none allocates per frame once subscribed.
#include "engine/reactive/timers.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Engine {
namespace detail {

// Turns passes of the player loop into streams. Subscribing checks that a runtime exists, builds a
// shared state, enqueues it and returns a subscription made from that state. An enqueued state
// gets one Tick, so one that wants another pass must enqueue itself again. Both states share the
// same stop rule: a flag that silences Tick, and Unlink to leave the queue.
bool LoopWaiter::LoopRunning() {
    if (Runtime::TryCurrent() == nullptr) {
        Log::Error(
            "[Reactive]: a frame stream was subscribed with no runtime running; it never fires");
        return false;
    }
    return true;
}

// Needs a current runtime, so LoopRunning is tested before a state is built.
double LoopWaiter::Now(TimeSource source) {
    // Read the frame's own times: inside a physics step the facade answers fixed time instead.
    const TimeState& time = Runtime::Current().GetTime();
    return source == TimeSource::Scaled ? time.Time : time.UnscaledTime;
}

namespace {

class EveryFrameState final : public LoopWaiter,
                              public std::enable_shared_from_this<EveryFrameState> {
public:
    EveryFrameState(LoopTiming timing, Observable<int64_t>::OnNext next)
        : _timing(timing), _next(std::move(next)) {}

    void Start() { PlayerLoop::Enqueue(_timing, *this); }
    void Dispose() {
        // Unlink takes a waiting node off the loop; the flag makes a Tick that still arrives
        // return before it enqueues or calls out.
        _stopped = true;
        Unlink();
    }
    void Tick() override {
        if (_stopped) {
            return;
        }
        // The callback may drop the last other reference to this state; this one keeps _next alive
        // until the call returns.
        auto keep = shared_from_this();
        // Waiting again first lets a subscriber's Dispose take the waiter out for good.
        PlayerLoop::Enqueue(_timing, *this);
        const TimeState& time = Runtime::Current().GetTime();
        _next(_timing == LoopTiming::FixedUpdate ? time.FixedStepCount : time.FrameCount);
    }

private:
    LoopTiming _timing;
    Observable<int64_t>::OnNext _next;
    bool _stopped = false;
};

class TimerState final : public LoopWaiter, public std::enable_shared_from_this<TimerState> {
public:
    // The due time is fixed once on the chosen clock: 2 seconds asked at time 10 gives 12, and
    // later ticks compare against that.
    TimerState(double seconds, TimeSource source, Observable<Unit>::OnNext next,
               std::function<void()> done)
        : _due(Now(source) + seconds),
          _source(source),
          _next(std::move(next)),
          _done(std::move(done)) {}

    void Start() { PlayerLoop::Enqueue(LoopTiming::Update, *this); }
    void Dispose() {
        _stopped = true;
        Unlink();
    }
    void Tick() override {
        if (_stopped) {
            return;
        }
        // The tolerance absorbs rounding in summed frame deltas: at 11.9999999995 a timer due at
        // 12 fires now, not a frame late.
        if (Now(_source) + kEpsilon < _due) {
            PlayerLoop::Enqueue(LoopTiming::Update, *this);
            return;
        }
        auto keep = shared_from_this();
        // This path does not enqueue again, so the value and then the completion go out once.
        _stopped = true;
        _next(Unit{});
        _done();
    }

private:
    double _due;
    TimeSource _source;
    Observable<Unit>::OnNext _next;
    std::function<void()> _done;
    bool _stopped = false;
};

}  // namespace
}  // namespace detail

Observable<int64_t> EveryFrame(LoopTiming timing) {
    return Observable<int64_t>(
        [timing](Observable<int64_t>::OnNext next, std::function<void()>) -> Subscription {
            // With no runtime the caller gets an empty subscription, whose Dispose does nothing,
            // and neither callback runs.
            if (!detail::LoopWaiter::LoopRunning()) {
                return {};
            }
            auto state = std::make_shared<detail::EveryFrameState>(timing, std::move(next));
            state->Start();
            return detail::StateSubscription(std::move(state));
        });
}

Observable<Unit> Timer(double seconds, TimeSource source) {
    return Observable<Unit>([seconds, source](Observable<Unit>::OnNext next,
                                              std::function<void()> done) -> Subscription {
        if (!detail::LoopWaiter::LoopRunning()) {
            return {};
        }
        // Built on subscribing, so the delay counts from then and not from the call to Timer.
        auto state =
            std::make_shared<detail::TimerState>(seconds, source, std::move(next), std::move(done));
        state->Start();
        return detail::StateSubscription(std::move(state));
    });
}

}  // namespace Engine
