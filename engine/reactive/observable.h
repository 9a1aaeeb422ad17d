// Observable<T>: a type-erased stream (anything that can be subscribed to) and its operators.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/reactive/subscription.h"

namespace Engine {

// The value of a stream that carries no data (a firing of Signal<>, a timer's tick).
struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
};

template <class T>
class Observable;

namespace detail {
template <class T>
struct TakeState;
template <class T>
struct MergeState;
}  // namespace detail

// A stream of values of T that may end ("complete"). Subscribing returns the guard that ends
// the subscription; after completion nothing more is delivered. Copies share the source.
template <class T>
class Observable {
public:
    using ValueType = T;
    using OnNext = std::function<void(const T&)>;
    using OnCompleted = std::function<void()>;
    using SubscribeFunction = std::function<Subscription(OnNext, OnCompleted)>;

    // A stream that never delivers anything.
    Observable() = default;
    explicit Observable(SubscribeFunction subscribe) : _subscribe(std::move(subscribe)) {}

    Subscription Subscribe(OnNext onNext, OnCompleted onCompleted = nullptr) const {
        if (!_subscribe) {
            return {};
        }
        // Operators call both without checking.
        if (!onNext) {
            onNext = [](const T&) {};
        }
        if (!onCompleted) {
            onCompleted = [] {};
        }
        return _subscribe(std::move(onNext), std::move(onCompleted));
    }

    // On a stream of Unit (a signal without payload, a timer) the callback may take nothing.
    template <class F>
    requires std::same_as<T, Unit> && std::invocable<F&> Subscription
    Subscribe(F onNext, OnCompleted onCompleted = nullptr)
    const {
        return Subscribe(OnNext([f = std::move(onNext)](const Unit&) mutable { f(); }),
                         std::move(onCompleted));
    }

    // Only the values for which `predicate` holds.
    template <class Predicate>
    requires std::predicate<Predicate&, const T&> Observable Where(Predicate predicate)
    const {
        return Observable(
            [source = *this, predicate = std::move(predicate)](OnNext next, OnCompleted done) {
                return source.Subscribe(
                    [next = std::move(next), predicate](const T& value) mutable {
                        if (predicate(value)) {
                            next(value);
                        }
                    },
                    std::move(done));
            });
    }

    // Each value mapped through `map`.
    template <class Map, class U = std::decay_t<std::invoke_result_t<Map&, const T&>>>
    Observable<U> Select(Map map) const {
        return Observable<U>([source = *this, map = std::move(map)](
                                 typename Observable<U>::OnNext next, OnCompleted done) {
            return source.Subscribe(
                [next = std::move(next), map](const T& value) mutable { next(map(value)); },
                std::move(done));
        });
    }

    // Drops the first `count` values of each subscription.
    Observable Skip(size_t count) const {
        return Observable([source = *this, count](OnNext next, OnCompleted done) {
            return source.Subscribe(
                [next = std::move(next), remaining = count](const T& value) mutable {
                    if (remaining > 0) {
                        --remaining;
                        return;
                    }
                    next(value);
                },
                std::move(done));
        });
    }

    // The first `count` values, then completes and lets go of the source.
    Observable Take(size_t count) const;
    Observable First() const { return Take(1); }
    template <class Predicate>
    requires std::predicate<Predicate&, const T&> Observable First(Predicate predicate)
    const { return Where(std::move(predicate)).Take(1); }

    // Drops a value equal to the one delivered just before it; the first always passes.
    Observable DistinctUntilChanged() const requires std::equality_comparable<T> {
        return Observable([source = *this](OnNext next, OnCompleted done) {
            return source.Subscribe(
                [next = std::move(next), last = std::optional<T>()](const T& value) mutable {
                    if (last.has_value() && *last == value) {
                        return;
                    }
                    last = value;
                    next(value);
                },
                std::move(done));
        });
    }

private:
    SubscribeFunction _subscribe;
};

namespace detail {
// Shared by the returned subscription and the callbacks given to the source, so it lives as
// long as either may still run.
template <class T>
struct TakeState {
    TakeState(typename Observable<T>::OnNext next, std::function<void()> done, size_t count)
        : Next(std::move(next)), Done(std::move(done)), Remaining(count) {}

    void OnNext(const T& value) {
        if (Finished) {
            return;
        }
        if (--Remaining > 0) {
            Next(value);
            return;
        }
        Finished = true;
        Next(value);
        Done();
        Upstream.Dispose();
    }
    void OnCompleted() {
        if (!Finished) {
            Finished = true;
            Done();
        }
    }
    void Dispose() {
        Finished = true;
        Upstream.Dispose();
    }

    typename Observable<T>::OnNext Next;
    std::function<void()> Done;
    size_t Remaining;
    bool Finished = false;
    Subscription Upstream;
};

template <class T>
struct MergeState {
    typename Observable<T>::OnNext Next;
    std::function<void()> Done;
    size_t Active = 0;  // sources not yet completed
    bool Finished = false;
    std::vector<Subscription> Upstreams;

    void Dispose() {
        Finished = true;
        std::vector<Subscription> upstreams = std::move(Upstreams);
        for (Subscription& s : upstreams) {
            s.Dispose();
        }
    }
};

// Wraps a shared operator state into the subscription handed to the caller.
template <class State>
Subscription StateSubscription(std::shared_ptr<State> state) {
    return Subscription::FromAction([state = std::move(state)] { state->Dispose(); });
}
}  // namespace detail

template <class T>
Observable<T> Observable<T>::Take(size_t count) const {
    return Observable([source = *this, count](OnNext next, OnCompleted done) -> Subscription {
        if (count == 0) {
            done();
            return {};
        }
        auto state =
            std::make_shared<detail::TakeState<T>>(std::move(next), std::move(done), count);
        Subscription upstream = source.Subscribe([state](const T& value) { state->OnNext(value); },
                                                 [state] { state->OnCompleted(); });
        // A source that delivers while being subscribed (an observable value) may already
        // have satisfied the count.
        if (state->Finished) {
            upstream.Dispose();
        } else {
            state->Upstream = std::move(upstream);
        }
        return detail::StateSubscription(std::move(state));
    });
}

// Every value of every source, as they come; completes once all of them have completed.
template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
    return Observable<T>([sources = std::move(sources)](typename Observable<T>::OnNext next,
                                                        std::function<void()> done) {
        auto state = std::make_shared<detail::MergeState<T>>();
        state->Next = std::move(next);
        state->Done = std::move(done);
        state->Active = sources.size();
        if (sources.empty()) {
            state->Finished = true;
            state->Done();
            return Subscription();
        }
        state->Upstreams.reserve(sources.size());
        for (const Observable<T>& source : sources) {
            Subscription s = source.Subscribe(
                [state](const T& value) {
                    if (!state->Finished) {
                        state->Next(value);
                    }
                },
                [state] {
                    if (!state->Finished && --state->Active == 0) {
                        state->Finished = true;
                        state->Done();
                    }
                });
            if (state->Finished) {
                s.Dispose();
            } else {
                state->Upstreams.push_back(std::move(s));
            }
        }
        return detail::StateSubscription(std::move(state));
    });
}

template <class T, class... Rest>
requires(std::same_as<Rest, Observable<T>>&&...) Observable<T> Merge(Observable<T> first,
                                                                     Rest... rest) {
    std::vector<Observable<T>> sources;
    sources.reserve(1 + sizeof...(Rest));
    sources.push_back(std::move(first));
    (sources.push_back(std::move(rest)), ...);
    return Merge(std::move(sources));
}

}  // namespace Engine
