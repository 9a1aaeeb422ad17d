// DisposablesPool: subscription bags handed out and taken back, grown by doubling.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/reactive/subscription_bag.h"

namespace Brimlet::Utilities {

class DisposablesPool {
public:
    explicit DisposablesPool(int initCapacity);

    // Doubles the capacity, adding as many new bags as there were.
    void IncreaseCapacity();
    // A cleared bag, usable until it is returned.
    Engine::SubscriptionBag& GetDisposable();
    // Clears the bag (ending its subscriptions) and makes it available again. The bag must
    // have come from this pool; returning it twice only clears it again.
    void ReturnDisposable(Engine::SubscriptionBag& bag);

    int Capacity() const { return _capacity; }
    size_t UsedCount() const { return _usedDisposables.size(); }
    size_t FreeCount() const { return _freeDisposables.size(); }

private:
    // The bag first, so a bag's address is its slot's address; the slot knows where it sits in
    // the used list, which makes returning constant-time.
    struct Slot {
        Engine::SubscriptionBag Bag;
        size_t UsedIndex = 0;
    };
    static_assert(std::is_standard_layout_v<Slot>);

    void Reserve(size_t capacity);
    void AddFree(size_t count);

    int _capacity = 0;
    std::vector<std::unique_ptr<Slot>> _usedDisposables;
    std::vector<std::unique_ptr<Slot>> _freeDisposables;
};

}  // namespace Brimlet::Utilities
