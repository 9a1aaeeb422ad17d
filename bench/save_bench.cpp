// Saving and reading back a large progress record: serializing and committing measured apart,
// against a plain copy of the same text as the baseline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/json_serializer.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "game/data_containers/continent_save_data.h"
#include "large_record.h"

namespace {
using Veltra::DataContainers::ContinentSaveData;

using Bench::LargeRecord;

void BM_Baseline_CopyText(benchmark::State& state) {
    const std::string text = Engine::Json::Serialize(LargeRecord());
    for (auto _ : state) {
        std::string copy = text;
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Baseline_CopyText)->Unit(benchmark::kMicrosecond);

void BM_Serialize(benchmark::State& state) {
    const ContinentSaveData record = LargeRecord();
    for (auto _ : state) {
        std::string text = Engine::Json::Serialize(record);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMicrosecond);

void BM_Deserialize(benchmark::State& state) {
    const std::string text = Engine::Json::Serialize(LargeRecord());
    for (auto _ : state) {
        ContinentSaveData back;
        Engine::Json::Deserialize(text, back);
        benchmark::DoNotOptimize(back.ConstructedRoads.data());
    }
}
BENCHMARK(BM_Deserialize)->Unit(benchmark::kMicrosecond);

// Storing the text and flushing: one durable commit per save.
void BM_StoreAndCommit(benchmark::State& state) {
    const std::string text = Engine::Json::Serialize(LargeRecord());
    const auto folder = std::filesystem::temp_directory_path() / "veltra-save-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto store = Engine::SqliteKeyValueStore::Open(folder / "settings.sqlite3");
    for (auto _ : state) {
        store->SetString("RegionsData", text);
        benchmark::DoNotOptimize(store->Flush());
    }
    store.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreAndCommit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
