// SubscriptionBag: a container of subscriptions and dispose actions that ends them together.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/reactive/subscription.h"

namespace Engine {

class SubscriptionBag {
public:
    SubscriptionBag() = default;
    SubscriptionBag(SubscriptionBag&& other) noexcept;
    SubscriptionBag& operator=(SubscriptionBag&& other) noexcept;
    SubscriptionBag(const SubscriptionBag&) = delete;
    SubscriptionBag& operator=(const SubscriptionBag&) = delete;
    ~SubscriptionBag();

    // Takes ownership; a disposed bag disposes the subscription at once.
    void Add(Subscription subscription);
    // Runs `onDispose` when the bag is cleared or disposed (at once if it is disposed already).
    template <class F>
    requires std::invocable<F&> &&
        (!std::same_as<std::decay_t<F>, Subscription>)void Add(F&& onDispose) {
        Add(Subscription::FromAction(std::forward<F>(onDispose)));
    }
    SubscriptionBag& operator+=(Subscription subscription) {
        Add(std::move(subscription));
        return *this;
    }

    // Disposes every member, in the order they were added; the bag stays usable. Members added
    // while it runs (by a member's dispose) are kept.
    void Clear();
    // Clears the bag and ends it: anything added later is disposed at once.
    void Dispose();

    bool IsDisposed() const { return _disposed; }
    size_t Count() const { return _members.size(); }
    bool Empty() const { return _members.empty(); }

private:
    std::vector<Subscription> _members;
    bool _disposed = false;
    // Set while Clear() runs; the destructor raises the flag so Clear stops touching the bag.
    bool* _destroyedFlag = nullptr;
};

}  // namespace Engine
