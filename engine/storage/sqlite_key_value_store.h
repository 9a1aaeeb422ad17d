// The key-value store kept in a SQLite file: changes collect in memory and Flush commits them.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/storage/key_value_store.h"

namespace Engine {

// How a store was opened.
enum class StoreAccess {
    Writable,  // the file is read and written
    ReadOnly,  // the file was read but cannot be written now; each Flush tries again
    InMemory,  // the file could not be read; play goes on in memory, each Flush tries again
};

// Why Open gave no store at all.
enum class StoreRefusal {
    None,
    Missing,  // read-only opening: there is no store file
    Newer,    // written by a newer version of the game: left untouched
    Failed,   // anything else, with the reason logged
};

struct StoreOpenOptions {
    // Reads the file as it is and never creates, changes or moves a file; Flush writes nothing.
    bool ReadOnly = false;
    // A registered SQLite VFS by name; empty for the default one.
    std::string Vfs;
    // After the first failed flush, how often a summary of the failures that followed is logged.
    std::chrono::milliseconds FailureReportInterval{30'000};
    // Makes the names in the store's folder durable; empty on success, else the reason. Null
    // for fsync of the folder. Tests put a model of the disk here.
    std::function<std::string(const std::filesystem::path& folder)> SyncFolder;
};

// Flush commits every change since the last successful Flush in one transaction, so the file
// always holds the state of the last completed Flush and a crash at any moment loses only what
// was not flushed. A Flush that fails keeps its changes for the next one; nothing is dropped.
// Destroying the store flushes: a clean shutdown is a flush.
// A Flush is complete only once the folder's entries for the store's files are durable too:
// SQLite does not retry a failed folder sync, and a power cut could then take the log file
// with every save in it. The folder is synced whenever a store file is new since the last
// sync; a failed sync fails the Flush, and the next one syncs again.
// The write-ahead log is folded into the store file after a Flush that leaves it larger than
// the file (or than kLogBound, for a small file), and before a Flush that follows a failed one,
// and cut back to kLogBound when it starts over: it never takes more than the file's size (at
// least kLogBound) plus one save, so a nearly full disk holds as many saves as an empty one.
// Another process may open the same file to read it (a store dump while the game runs) and
// sees the last flushed state.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    static constexpr const char* kDefaultFileName = "settings.sqlite3";
    static constexpr std::uintmax_t kLogBound = 64 * 1024;

    // Opens the store file, creating it (mode 0600) when missing.
    // - A file that is not a readable store (not a database, damaged, another schema) on two
    //   opens in a row is moved aside, reported in one error line, and a fresh store takes its
    //   place. An I/O error is never taken for damage.
    // - A store of a newer version is refused (null, `refusal` Newer) and left untouched.
    // - A file that can be read but not written gives a ReadOnly store, one that cannot be read
    //   (I/O error, no folder) an InMemory one; both say so, and each Flush tries to open the
    //   file for writing again. They write to it only when it still holds what they read (for
    //   InMemory: nothing), so a save they never saw is never replaced.
    // With `options.ReadOnly`, a file that cannot be read gives null.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file,
                                                     const StoreOpenOptions& options = {},
                                                     StoreRefusal* refusal = nullptr);

    ~SqliteKeyValueStore() override;

    const std::filesystem::path& File() const;
    StoreAccess Access() const;
    // True until a Flush fails, and again after one succeeds.
    bool LastFlushSucceeded() const;
    bool Saving() const override;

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
