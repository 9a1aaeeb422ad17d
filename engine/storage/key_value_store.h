// The key-value settings store: typed values under string keys, made durable by Flush.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/stored_value.h"

namespace Engine {

// Keys are arbitrary byte strings, used verbatim (the empty key and embedded NULs included).
// A key holds one value of one type at a time; setting a value of another type replaces it.
// A typed getter returns its default when the key is missing or holds another type: GetInt on
// a key holding a string answers the default, it never converts.
// Setters change what every later read sees at once; only Flush makes the changes durable.
class KeyValueStore {
public:
    KeyValueStore() = default;
    virtual ~KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    virtual bool HasKey(std::string_view key) const = 0;
    // The value under `key` with its type, or nothing.
    virtual std::optional<StoredValue> Find(std::string_view key) const = 0;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int32_t value) { Set(key, StoredValue(value)); }
    void SetFloat(std::string_view key, float value) { Set(key, StoredValue(value)); }
    void SetString(std::string_view key, std::string_view value) {
        Set(key, StoredValue(std::string(value)));
    }
    virtual void Set(std::string_view key, StoredValue value) = 0;

    // Deleting a missing key does nothing.
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Makes every change so far durable. False (and an error logged) when it could not; the
    // changes then stay pending for the next Flush.
    virtual bool Flush() = 0;
    // False while changes cannot be made durable (a file that cannot be written or read, a
    // flush that failed), so the game can tell the player that progress is not being saved.
    virtual bool Saving() const { return true; }

    // Every entry, ordered by key compared byte by byte as unsigned values.
    virtual std::vector<StoredEntry> Entries() const = 0;
};

}  // namespace Engine
