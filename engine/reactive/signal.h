// Signal<Args...>: a stateless event; Execute notifies the current subscribers in order.
#pragma once

#include <cstddef>
#include <functional>
#include <tuple>
#include <utility>

#include "engine/reactive/detail/subscriber_list.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/subscription.h"

namespace Engine {

// `Signal<>` carries nothing, `Signal<T>` one value. A subscriber sees only the firings that
// start after it subscribed; one added during a firing misses that firing. A subscriber may
// subscribe, unsubscribe, fire again or destroy the signal from inside a notification: a nested
// firing reaches everybody subscribed by then, and the outer one then carries on.
template <class... Args>
class Signal {
    using List = detail::SubscriberList<Args...>;

public:
    using Callback = typename List::Callback;

    Signal() = default;
    Signal(Signal&&) noexcept = default;
    // The subscribers of the assigned-to signal are dropped; those of `other` follow.
    Signal& operator=(Signal&&) noexcept = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Anyone holding the signal, even read-only, may subscribe; firing needs it writable.
    Subscription Subscribe(Callback callback) const {
        return _list.Ensure().Add(std::move(callback));
    }

    // Allocates nothing once subscribers are in place.
    void Execute(const Args&... args) {
        if (List* list = _list.Get()) {
            list->template Notify<false>(args...);
        }
    }

    size_t SubscriberCount() const {
        const List* list = _list.Get();
        return list != nullptr ? list->LiveCount() : 0;
    }

    // Subscribe-only access, for owners that keep firing to themselves. The view may outlive
    // the signal: subscribing through it then yields an empty subscription.
    auto AsObservable() const requires(sizeof...(Args) <= 1) {
        if constexpr (sizeof...(Args) == 0) {
            return Observable<Unit>(
                [ref = detail::ListRef<List>(_list.Ensure())](
                    Observable<Unit>::OnNext next, std::function<void()>) -> Subscription {
                    if (!ref->OwnerAlive()) {
                        return {};
                    }
                    return ref->Add([next = std::move(next)] { next(Unit{}); });
                });
        } else {
            using T = std::tuple_element_t<0, std::tuple<Args...>>;
            return Observable<T>(
                [ref = detail::ListRef<List>(_list.Ensure())](
                    typename Observable<T>::OnNext next, std::function<void()>) -> Subscription {
                    if (!ref->OwnerAlive()) {
                        return {};
                    }
                    return ref->Add(std::move(next));
                });
        }
    }

private:
    detail::ListHandle<List> _list;
};

}  // namespace Engine
