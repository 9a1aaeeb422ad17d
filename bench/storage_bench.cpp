// Cost of the key-value store: the SQLite store against the in-memory one, per operation.
// Compare the SQLite figures with the Memory baseline of the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/sqlite_key_value_store.h"

namespace {
using namespace Engine;

// Times integer writes, integer reads and flushed record saves on the SQLite store and the
// in-memory one. Each benchmark hands its loop to WithStore, which builds the chosen store, fills
// and flushes it, and only then runs the loop. ScratchFolder supplies a temporary directory for
// the database and removes it on destruction; WithStore declares it before the store, so the store
// is destroyed first.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "veltra-storage-bench-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so pattern holds the created folder's
        // name afterwards.
        if (mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~ScratchFolder() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

template <typename Body>
void WithStore(benchmark::State& state, bool sqlite, Body body) {
    ScratchFolder folder;
    std::unique_ptr<KeyValueStore> store;
    if (sqlite) {
        store = SqliteKeyValueStore::Open(folder.Path() / "bench.sqlite3");
    } else {
        store = std::make_unique<MemoryKeyValueStore>();
    }
    if (!store) {
        state.SkipWithError("no store");
        return;
    }
    // Writes key0 to key99, so key42 already exists when SetInt and GetInt use it.
    for (int i = 0; i < 100; ++i) {
        store->SetInt("key" + std::to_string(i), i);
    }
    store->Flush();
    body(state, *store);
}

void SetInt(benchmark::State& state) {
    WithStore(state, state.range(0) != 0, [](benchmark::State& s, KeyValueStore& store) {
        int32_t n = 0;
        for (auto _ : s) {
            // Each pass writes a different value, so none repeats the one already stored. No flush
            // follows, unlike in SaveRecordAndFlush.
            store.SetInt("key42", ++n);
        }
    });
}

void GetInt(benchmark::State& state) {
    WithStore(state, state.range(0) != 0, [](benchmark::State& s, KeyValueStore& store) {
        for (auto _ : s) {
            benchmark::DoNotOptimize(store.GetInt("key42", -1));
        }
    });
}

// The progress record is a JSON text of a few kilobytes, stored and flushed on every save.
void SaveRecordAndFlush(benchmark::State& state) {
    const std::string record(4096, 'r');
    WithStore(state, state.range(0) != 0, [&](benchmark::State& s, KeyValueStore& store) {
        for (auto _ : s) {
            store.SetString("RegionsData", record);
            store.Flush();
        }
    });
}

}  // namespace

// Argument 0 selects the in-memory store and 1 the SQLite store.
BENCHMARK(SetInt)->ArgName("sqlite")->Arg(0)->Arg(1);
BENCHMARK(GetInt)->ArgName("sqlite")->Arg(0)->Arg(1);
BENCHMARK(SaveRecordAndFlush)->ArgName("sqlite")->Arg(0)->Arg(1);

BENCHMARK_MAIN();
