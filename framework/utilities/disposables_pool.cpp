// Pool of subscription bags.
#include "framework/utilities/disposables_pool.h"

#include <algorithm>

namespace Brimlet::Utilities {

// Hands out subscription bags from a free list and tracks those in use in a second list. Each slot
// is held by pointer, so a bag's address stays the same while the lists move or grow. At least one
// bag is made, since doubling a capacity of zero would never grow.
DisposablesPool::DisposablesPool(int initCapacity) {
    const int n = std::max(initCapacity, 1);
    Reserve(static_cast<size_t>(n));
    AddFree(static_cast<size_t>(n));
    _capacity = n;
}

void DisposablesPool::Reserve(size_t capacity) {
    _usedDisposables.reserve(capacity);
    _freeDisposables.reserve(capacity);
}

void DisposablesPool::AddFree(size_t count) {
    for (size_t i = 0; i < count; ++i) {
        _freeDisposables.push_back(std::make_unique<Slot>());
    }
}

void DisposablesPool::IncreaseCapacity() {
    const int old = _capacity;
    _capacity = old * 2;
    Reserve(static_cast<size_t>(_capacity));
    AddFree(static_cast<size_t>(old));
}

Engine::SubscriptionBag& DisposablesPool::GetDisposable() {
    if (_freeDisposables.empty()) {
        IncreaseCapacity();
    }
    // The last free bag: no shifting, and which free bag comes out is not observable.
    std::unique_ptr<Slot> slot = std::move(_freeDisposables.back());
    _freeDisposables.pop_back();
    // The size before the push is the index the slot is about to take.
    slot->UsedIndex = _usedDisposables.size();
    Engine::SubscriptionBag& bag = slot->Bag;
    _usedDisposables.push_back(std::move(slot));
    return bag;
}

void DisposablesPool::ReturnDisposable(Engine::SubscriptionBag& bag) {
    bag.Clear();
    auto* slot = reinterpret_cast<Slot*>(&bag);
    const size_t i = slot->UsedIndex;
    // A bag already returned keeps its old index, which is now past the end or belongs to another
    // slot.
    if (i >= _usedDisposables.size() || _usedDisposables[i].get() != slot) {
        return;  // returned twice
    }
    std::unique_ptr<Slot> owned = std::move(_usedDisposables[i]);
    // The last slot fills the gap: returning B from A, B, C, D leaves A, D, C, with D's index now
    // 1.
    if (i + 1 != _usedDisposables.size()) {
        _usedDisposables[i] = std::move(_usedDisposables.back());
        _usedDisposables[i]->UsedIndex = i;
    }
    _usedDisposables.pop_back();
    _freeDisposables.push_back(std::move(owned));
}

}  // namespace Brimlet::Utilities
