// The in-memory key-value store.
#include "engine/storage/memory_key_value_store.h"

namespace Engine {

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    // The transparent std::less<> lets find compare the string_view directly, so a lookup builds
    // no std::string.
    return _values.find(key) != _values.end();
}

std::optional<StoredValue> MemoryKeyValueStore::Find(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return std::nullopt;
    }
    // Returns a copy, so a later Set or DeleteKey does not change what the caller holds.
    return it->second;
}

void MemoryKeyValueStore::Set(std::string_view key, StoredValue value) {
    // Looking up first means only a new key is copied into a std::string; an overwrite keeps the
    // stored key and may change the value's type.
    auto it = _values.find(key);
    if (it != _values.end()) {
        it->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    // Erasing end() is undefined, so a missing key must stop here.
    if (it != _values.end()) {
        _values.erase(it);
    }
}

void MemoryKeyValueStore::DeleteAll() {
    _values.clear();
}

std::vector<StoredEntry> MemoryKeyValueStore::Entries() const {
    std::vector<StoredEntry> entries;
    entries.reserve(_values.size());
    for (const auto& [key, value] : _values) {
        entries.push_back({key, value});
    }
    return entries;
}

}  // namespace Engine
