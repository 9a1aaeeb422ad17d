// The key-value store kept in a SQLite file: writes collect in a transaction that Flush commits.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/storage/key_value_store.h"

namespace Engine {

// Every write goes into one open transaction; Flush commits it, so the file always holds the
// state of the last completed Flush and a crash at any moment loses only what was not flushed.
// Destroying the store commits too: a clean shutdown is a flush.
// Another process may open the same file to read it (a store dump while the game runs) and
// sees the last flushed state.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    static constexpr const char* kDefaultFileName = "settings.sqlite3";

    // Opens the store file, creating it when missing. A file that is not a readable store
    // (not a database, damaged, another schema) is moved aside, reported in one error line, and
    // a fresh store takes its place. Nothing when no store can be opened at that path (missing
    // folder, no permission, locked); the reason is logged and the file is left untouched.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file);

    ~SqliteKeyValueStore() override;

    const std::filesystem::path& File() const;

    bool HasKey(std::string_view key) const override;
    std::optional<StoredValue> Find(std::string_view key) const override;
    void Set(std::string_view key, StoredValue value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Flush() override;
    std::vector<StoredEntry> Entries() const override;

private:
    struct State;
    explicit SqliteKeyValueStore(std::unique_ptr<State> state);

    std::unique_ptr<State> _state;
};

}  // namespace Engine
