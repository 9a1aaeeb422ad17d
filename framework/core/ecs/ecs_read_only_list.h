// EcsReadOnlyList<T>: a swap-remove array list that users read and only the framework changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Brimlet::Core::ECS {

// Users get it as a const reference: Count, the indexer and iteration over the live elements
// (plain pointers, so iterating allocates nothing). The framework adds and removes through the
// non-const members. Order is not stable: removal moves the last element into the gap.
template <class T>
class EcsReadOnlyList {
public:
    static constexpr int DefaultCapacity = 10;

    explicit EcsReadOnlyList(int capacity = DefaultCapacity) {
        if (capacity < 1) {
            throw std::invalid_argument("capacity");
        }
        _items.resize(static_cast<size_t>(capacity));
    }

    int Count() const { return _count; }
    int Capacity() const { return static_cast<int>(_items.size()); }
    const T& operator[](int index) const { return _items[static_cast<size_t>(index)]; }
    const T* begin() const { return _items.data(); }
    const T* end() const { return _items.data() + _count; }

    void Add(T item) {
        if (_count == Capacity()) {
            IncreaseCapacity();
        }
        _items[static_cast<size_t>(_count)] = std::move(item);
        ++_count;
    }
    // Removes the first live element equal to `item`; nothing if there is none.
    void Remove(const T& item) {
        const T* found = std::find(begin(), end(), item);
        if (found != end()) {
            RemoveAt(static_cast<int>(found - begin()));
        }
    }
    // Moves the last live element into slot `index` (the caller keeps positions in step).
    void RemoveAt(int index) {
        const auto last = static_cast<size_t>(_count - 1);
        if (static_cast<size_t>(index) != last) {
            _items[static_cast<size_t>(index)] = std::move(_items[last]);
        }
        _items[last] = T{};
        --_count;
    }
    // Forgets the elements; their slots keep stale values until overwritten.
    void Clear() { _count = 0; }
    void IncreaseCapacity() { _items.resize(_items.size() * 2); }

private:
    std::vector<T> _items;
    int _count = 0;
};

}  // namespace Brimlet::Core::ECS
