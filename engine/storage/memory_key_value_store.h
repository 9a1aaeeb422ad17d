// A key-value store that lives in memory only: for tests and as a fallback without a file.
#pragma once

#include <map>
#include <string>

#include "engine/storage/key_value_store.h"

namespace Engine {

// Flush keeps nothing anywhere; it only succeeds, so code written against the store runs
// unchanged. A store that differs only in how its flushes go (a run with no folder to save in,
// a test's failing disk) derives from this one.
class MemoryKeyValueStore : public KeyValueStore {
public:
    bool HasKey(std::string_view key) const override;
    std::optional<StoredValue> Find(std::string_view key) const override;
    void Set(std::string_view key, StoredValue value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Flush() override { return true; }
    std::vector<StoredEntry> Entries() const override;

private:
    // std::string compares through char_traits<char>, which orders bytes as unsigned values,
    // the order Entries promises.
    std::map<std::string, StoredValue, std::less<>> _values;
};

}  // namespace Engine
