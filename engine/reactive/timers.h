// Streams driven by the player loop: every frame, one-shot timers, and a delayed copy of a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/player_loop.h"
#include "engine/reactive/observable.h"

namespace Engine {

// Game time follows the time scale (0 stops it); unscaled time is real time frame by frame.
enum class TimeSource { Scaled, Unscaled };

// Emits in every pass of `timing` after the current one (for the frame timings: from the next
// frame on) the frame count, or for FixedUpdate the physics step count. Never completes.
Observable<int64_t> EveryFrame(LoopTiming timing = LoopTiming::Update);

// Emits once and completes in the Update pass of the first frame at which `seconds` have
// passed since subscribing; never in the frame it was subscribed in.
Observable<Unit> Timer(double seconds, TimeSource source = TimeSource::Scaled);

namespace detail {
// Base of the stream states that wait on the loop; each is owned by its subscription through a
// shared_ptr and keeps itself alive while it calls out.
class LoopWaiter : public WaitNode {
public:
    // False, after logging an error, when no runtime exists to run the loop.
    static bool LoopRunning();
    // Now on the given clock, as the current frame sees it.
    static double Now(TimeSource source);
    // Times within this of each other count as equal: game time is a sum of frame deltas.
    static constexpr double kEpsilon = 1e-9;
};

template <class T>
class DelayState final : public LoopWaiter, public std::enable_shared_from_this<DelayState<T>> {
public:
    DelayState(typename Observable<T>::OnNext next, std::function<void()> done, double seconds,
               TimeSource source)
        : _next(std::move(next)), _done(std::move(done)), _seconds(seconds), _source(source) {}

    void Push(const T& value) {
        if (_stopped) {
            return;
        }
        _items.push_back(Item{Now(_source) + _seconds, value});
        if (!Linked()) {
            PlayerLoop::Enqueue(LoopTiming::Update, *this);
        }
    }
    void SourceCompleted() {
        _sourceCompleted = true;
        if (_head == _items.size() && !_stopped) {
            _stopped = true;
            _done();
        }
    }
    void Dispose() {
        _stopped = true;
        Unlink();
        _upstream.Dispose();
    }
    void SetUpstream(Subscription upstream) { _upstream = std::move(upstream); }

    void Tick() override {
        // A subscriber may dispose the stream while it is being called.
        auto keep = this->shared_from_this();
        const double now = Now(_source);
        while (!_stopped && _head < _items.size() && _items[_head].Due <= now + kEpsilon) {
            T value = std::move(_items[_head].Value);
            ++_head;
            _next(value);
        }
        if (_stopped) {
            return;
        }
        if (_head < _items.size()) {
            PlayerLoop::Enqueue(LoopTiming::Update, *this);
            // Reclaim the delivered front without giving the buffer back.
            if (_head >= 16 && _head * 2 >= _items.size()) {
                _items.erase(_items.begin(), _items.begin() + static_cast<std::ptrdiff_t>(_head));
                _head = 0;
            }
            return;
        }
        _items.clear();
        _head = 0;
        if (_sourceCompleted) {
            _stopped = true;
            _done();
        }
    }

private:
    struct Item {
        double Due;
        T Value;
    };
    typename Observable<T>::OnNext _next;
    std::function<void()> _done;
    double _seconds;
    TimeSource _source;
    std::vector<Item> _items;  // pending values, oldest first, from _head on
    size_t _head = 0;
    bool _sourceCompleted = false;
    bool _stopped = false;
    Subscription _upstream;
};
}  // namespace detail

// Each value of `source`, delivered again `seconds` later in the Update pass; completion
// follows the last pending value. A value is copied when it arrives.
template <class T>
Observable<T> Delay(Observable<T> source, double seconds,
                    TimeSource timeSource = TimeSource::Scaled) {
    return Observable<T>(
        [source = std::move(source), seconds, timeSource](
            typename Observable<T>::OnNext next, std::function<void()> done) -> Subscription {
            if (!detail::LoopWaiter::LoopRunning()) {
                return {};
            }
            auto state = std::make_shared<detail::DelayState<T>>(std::move(next), std::move(done),
                                                                 seconds, timeSource);
            state->SetUpstream(source.Subscribe([state](const T& value) { state->Push(value); },
                                                [state] { state->SourceCompleted(); }));
            return detail::StateSubscription(std::move(state));
        });
}

}  // namespace Engine
