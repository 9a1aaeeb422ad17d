// Saving and reading back a progress record: serializing and committing measured apart; the
// commit against writing the same bytes to a file, syncing it and renaming it into place.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// The texts of one game's consecutive saves, a road added at each: real saves change length.
// With `regionAndMoney`, each save also buys a region (near the start of the text) and
// changes the money (near its end), as a save at a region purchase does.
std::vector<std::string> GrowingSaves(int roads, int saves, bool regionAndMoney = false) {
    ContinentSaveData record = LargeRecord();
    record.ConstructedRoads.resize(static_cast<size_t>(roads));
    std::vector<std::string> texts;
    for (int i = 0; i < saves; ++i) {
        record.ConstructedRoads.emplace_back(900 + i, 5000 + i,
                                             Veltra::Components::ResourceType::Water);
        if (regionAndMoney) {
            record.UnlockedRegions.push_back(100 + i);
            record.Money.SetValue(record.Money.Value() + 17.5 * i);
        }
        texts.push_back(Engine::Json::Serialize(record));
    }
    return texts;
}

std::filesystem::path FreshFolder() {
    const auto folder = std::filesystem::temp_directory_path() / "veltra-save-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The baseline: the same bytes written to a new file, synced, and renamed over the old one.
void BM_Baseline_WriteSyncRename(benchmark::State& state) {
    const std::vector<std::string> texts = GrowingSaves(static_cast<int>(state.range(0)), 64);
    const auto folder = FreshFolder();
    const std::string target = (folder / "record.json").string();
    const std::string next = target + ".new";
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ % texts.size()];
        const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 ||
            std::rename(next.c_str(), target.c_str()) != 0) {
            state.SkipWithError("write, sync or rename failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(texts.back().size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Baseline_WriteSyncRename)->Arg(60)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Storing the text of a save with one road more than the last and flushing: one durable commit.
void CommitSaves(benchmark::State& state, const std::vector<std::string>& texts) {
    const auto folder = FreshFolder();
    auto store = Engine::SqliteKeyValueStore::Open(folder / "settings.sqlite3");
    size_t i = 0;
    for (auto _ : state) {
        store->SetString("RegionsData", texts[i++ % texts.size()]);
        if (!store->Flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(texts.back().size());
    store.reset();
    std::filesystem::remove_all(folder);
}

void BM_CommitOneRoadAdded(benchmark::State& state) {
    CommitSaves(state, GrowingSaves(static_cast<int>(state.range(0)), 64));
}
BENCHMARK(BM_CommitOneRoadAdded)->Arg(60)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Edits at three places of the text in one save; compare with the same baseline (the texts are
// longer by a few bytes a save).
void BM_CommitRoadRegionAndMoney(benchmark::State& state) {
    CommitSaves(state, GrowingSaves(static_cast<int>(state.range(0)), 64, true));
}
BENCHMARK(BM_CommitRoadRegionAndMoney)->Arg(60)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
