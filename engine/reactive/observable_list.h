// ObservableList<T>: a vector that reports additions, removals, clearing and count changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/reactive/observable.h"
#include "engine/reactive/signal.h"

namespace Engine {

// What was added or removed, and where (its index before a removal, after an addition).
template <class T>
struct ListItemEvent {
    size_t Index;
    T Value;
    friend bool operator==(const ListItemEvent&, const ListItemEvent&) = default;
};

// Every change goes through the member functions, so every change is reported. Events go out
// after the list has changed: additions and removals first, then the new count.
template <class T>
class ObservableList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    ObservableList() = default;
    ObservableList(std::initializer_list<T> items) : _items(items) {}
    ObservableList(ObservableList&&) noexcept = default;
    ObservableList& operator=(ObservableList&&) noexcept = default;
    ObservableList(const ObservableList&) = delete;
    ObservableList& operator=(const ObservableList&) = delete;

    size_t Count() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    const T& operator[](size_t index) const { return _items[index]; }
    const T& At(size_t index) const { return _items.at(index); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    const std::vector<T>& Items() const { return _items; }

    bool Contains(const T& value) const { return IndexOf(value) < _items.size(); }
    // The index of the first element equal to `value`, or Count() when there is none.
    size_t IndexOf(const T& value) const {
        return static_cast<size_t>(std::find(_items.begin(), _items.end(), value) - _items.begin());
    }

    void Add(T value) { Insert(_items.size(), std::move(value)); }
    // `index` may be Count() (append); beyond that it throws std::out_of_range.
    void Insert(size_t index, T value) {
        if (index > _items.size()) {
            throw std::out_of_range("ObservableList::Insert index out of range");
        }
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(index), value);
        _added.Execute(ListItemEvent<T>{index, std::move(value)});
        _countChanged.Execute(_items.size());
    }
    // Removes the first element equal to `value`; false when there is none.
    bool Remove(const T& value) {
        const size_t index = IndexOf(value);
        if (index == _items.size()) {
            return false;
        }
        RemoveAt(index);
        return true;
    }
    void RemoveAt(size_t index) {
        if (index >= _items.size()) {
            throw std::out_of_range("ObservableList::RemoveAt index out of range");
        }
        T removed = std::move(_items[index]);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
        _removed.Execute(ListItemEvent<T>{index, std::move(removed)});
        _countChanged.Execute(_items.size());
    }
    // Empties the list; reports a reset (always) and the count (when it changed), not each
    // removal.
    void Clear() {
        const bool hadItems = !_items.empty();
        _items.clear();
        _reset.Execute();
        if (hadItems) {
            _countChanged.Execute(size_t{0});
        }
    }

    Observable<ListItemEvent<T>> ObserveAdd() const { return _added.AsObservable(); }
    Observable<ListItemEvent<T>> ObserveRemove() const { return _removed.AsObservable(); }
    Observable<Unit> ObserveReset() const { return _reset.AsObservable(); }
    Observable<size_t> ObserveCountChanged() const { return _countChanged.AsObservable(); }

private:
    std::vector<T> _items;
    Signal<ListItemEvent<T>> _added;
    Signal<ListItemEvent<T>> _removed;
    Signal<> _reset;
    Signal<size_t> _countChanged;
};

}  // namespace Engine
