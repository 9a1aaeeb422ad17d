// A vector of non-owning pointers whose members remember their own slot, so leaving it is O(1).
#pragma once

#include <cstddef>
#include <vector>

namespace Engine::detail {

// `slot` is the member of T that holds the item's index in the registry, -1 while unlisted.
template <class T>
void ListIn(std::vector<T*>& registry, T* item, int T::*slot) {
    if (item->*slot < 0) {
        item->*slot = static_cast<int>(registry.size());
        registry.push_back(item);
    }
}

// Moves the last member into the leaving item's place; the order of the rest is not kept.
template <class T>
void UnlistFrom(std::vector<T*>& registry, T* item, int T::*slot) {
    const int at = item->*slot;
    if (at < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(at);
    registry[index] = registry.back();
    registry[index]->*slot = at;
    registry.pop_back();
    item->*slot = -1;
}

}  // namespace Engine::detail
