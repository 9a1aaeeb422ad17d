// SerializedMap<K,V>: a map that keeps its entries in insertion order, for tables stored as arrays.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

// Entries enumerate in the order they were first inserted; erasing one keeps the order of the
// rest. References to values stay valid until their entry is erased, so a value may be an
// ObservableValue that others subscribe to. K needs std::hash and ==.
template <class K, class V>
class SerializedMap {
    using Entries = std::list<std::pair<const K, V>>;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    SerializedMap() = default;
    SerializedMap(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries) {
            InsertOrAssign(entry.first, entry.second);
        }
    }
    SerializedMap(const SerializedMap& other) : _entries(other._entries) { Reindex(); }
    SerializedMap& operator=(const SerializedMap& other) {
        // Entries cannot be assigned over (their keys are const): build, then take over.
        if (this != &other) {
            *this = SerializedMap(other);
        }
        return *this;
    }
    // std::list keeps its iterators valid across moves, so the index moves along.
    SerializedMap(SerializedMap&&) noexcept = default;
    SerializedMap& operator=(SerializedMap&&) noexcept = default;

    size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    bool Contains(const K& key) const { return _index.contains(key); }

    // The value under `key`, default-constructed and appended when missing.
    V& operator[](const K& key) {
        if (auto it = _index.find(key); it != _index.end()) {
            return it->second->second;
        }
        return Append(key, V())->second;
    }
    // The value under `key`; throws std::out_of_range when missing.
    V& At(const K& key) { return const_cast<V&>(std::as_const(*this).At(key)); }
    const V& At(const K& key) const {
        auto it = _index.find(key);
        if (it == _index.end()) {
            throw std::out_of_range("SerializedMap::At: no such key");
        }
        return it->second->second;
    }
    // The value under `key`, or null when missing.
    V* TryGet(const K& key) {
        auto it = _index.find(key);
        return it != _index.end() ? &it->second->second : nullptr;
    }
    const V* TryGet(const K& key) const {
        auto it = _index.find(key);
        return it != _index.end() ? &it->second->second : nullptr;
    }

    // Adds the entry unless the key is present; true when added. An existing value is kept.
    template <class... A>
    bool TryEmplace(const K& key, A&&... args) {
        if (_index.contains(key)) {
            return false;
        }
        Append(key, std::forward<A>(args)...);
        return true;
    }
    // Adds the entry, or replaces the value in place (keeping its position); true when added.
    template <class U>
    bool InsertOrAssign(const K& key, U&& value) {
        if (auto it = _index.find(key); it != _index.end()) {
            it->second->second = std::forward<U>(value);
            return false;
        }
        Append(key, std::forward<U>(value));
        return true;
    }
    // True when an entry was erased.
    bool Erase(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) {
            return false;
        }
        const iterator entry = it->second;
        _index.erase(it);
        _entries.erase(entry);
        return true;
    }
    void Clear() {
        _index.clear();
        _entries.clear();
    }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    // Keys and values in enumeration order, the parallel arrays of the stored form.
    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(_entries.size());
        for (const value_type& entry : _entries) {
            keys.push_back(entry.first);
        }
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(_entries.size());
        for (const value_type& entry : _entries) {
            values.push_back(entry.second);
        }
        return values;
    }

    // Same entries in the same order.
    friend bool operator==(const SerializedMap& a, const SerializedMap& b) {
        return a._entries == b._entries;
    }

private:
    template <class... A>
    iterator Append(const K& key, A&&... args) {
        _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<A>(args)...));
        const iterator entry = std::prev(_entries.end());
        _index.emplace(key, entry);
        return entry;
    }
    void Reindex() {
        _index.clear();
        for (iterator it = _entries.begin(); it != _entries.end(); ++it) {
            _index.emplace(it->first, it);
        }
    }

    Entries _entries;
    std::unordered_map<K, iterator> _index;
};

}  // namespace Engine
